/*
 * Runs a prize wheel from the press to the payout. SpinPressed() draws the prize and StartWheel()
 * turns it into a distance; Update() then moves the disc frame by frame until it stops, and a
 * short routine calls PresentPrize(), which brings the same button back for Claim(). inRotation,
 * startRotate and prizeShown_ carry the stage. inRotation is not cleared again, so one popup gives
 * one spin.
 */
#include "daily/PopupSpin.h"

#include <algorithm>
#include <cmath>

#include "content/Config.h"
#include "core/App.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "daily/PopupSpinPrize.h"
#include "platform/engine/Button.h"
#include "platform/engine/Easing.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSpin)

namespace {

constexpr float kSegmentDegrees = 45.0f;
constexpr float kFullStep = 5.0f;

}  // namespace

std::vector<SpinItem> PopupSpin::Items() {
    using T = SpinItem::Type;
    using B = Boosters::Type;
    // The position in this list is the segment's place on the wheel: entry 2 sits at 90 degrees.
    // Start() pairs the template's prizes with it by index, so both orders have to agree.
    return {{T::hint, 3, B::hint}, {T::hint, 1, B::hint},   {T::frozen, 1, B::frozen},
            {T::hint, 1, B::hint}, {T::radar, 1, B::radar}, {T::frozen, 1, B::frozen},
            {T::live, 1, B::live}, {T::radar, 1, B::radar}};
}

int PopupSpin::SegmentAt(float rotationZ) {
    // Segment i sits i * 45 degrees anticlockwise from the pointer, so a
    // clockwise turn of i * 45 brings it under the pointer.
    const float turned = std::fmod(-rotationZ, 360.0f);
    // Rounds to the nearest segment, so each covers 22.5 degrees to either side. A rotation of
    // -100 gives 2.22 and segment 2; -350 gives 7.78, rounds to 8 and wraps to segment 0.
    const int index = static_cast<int>(std::lround((turned < 0 ? turned + 360 : turned) / 45.0f));
    return index % 8;
}

void PopupSpin::Bind(FieldBinder& binder) {
    binder.Bind("prizeContayner", prizeContayner);
    binder.Bind("prizeIcon", prizeIcon);
    binder.Bind("prizeMessage", prizeMessage);
    binder.Bind("prizeValue", prizeValue);
    binder.Bind("prizeTitle", prizeTitle);
    binder.Bind("lights", lights);
    binder.Bind("spinContayner", spinContayner);
    binder.Bind("buttonSpin", buttonSpin);
    binder.Bind("buttonClose", buttonClose);
    binder.Bind("middle", middle);
    binder.BindList("prizes", prizes);
}

void PopupSpin::Start() {
    PopupBase::Start();
    ScreenText::Show(prizeContayner, false);
    ScreenText::Show(spinContayner, true);
    // The tap sounds come from the buttons' press hook.
    if (buttonClose) buttonClose->AddListener([this] { PopupsManager::RemovePopup(GetView()); });
    if (buttonSpin) {
        ScreenText::SetLabel(buttonSpin, ScreenText::Localized("buttons:spin"));
        buttonSpin->AddListener([this] { SpinPressed(); });
    }
    for (size_t i = 0; i < prizes.size() && i < items.size(); ++i) prizes[i]->Init(items[i]);
    KeepLabelsUpright();
}

void PopupSpin::KeepLabelsUpright() {
    const float wheel = middle ? middle->Rect().localRotation : 0.0f;
    for (PopupSpinPrize* segment : prizes) segment->KeepUpright(wheel);
}

void PopupSpin::SpinPressed() {
    // The first press spins; later presses can only claim, and only once the prize is shown.
    if (!inRotation) {
        ScreenText::Show(buttonClose, false);
        ScreenText::Show(buttonSpin, false);
        inRotation = true;
        prize = *Extensions::Random(items);
        StartWheel();
        return;
    }
    if (prizeShown_) Claim();
}

PopupSpin::Target PopupSpin::FindTarget(const std::vector<SpinItem>& segments, std::int32_t from,
                                        const SpinItem& prize) {
    const auto matches = [&prize](const SpinItem& item) {
        return item.type == prize.type && item.value == prize.value;
    };
    const int n = static_cast<int>(segments.size());
    int steps = 0;
    for (int i = 0; i < n; ++i) {
        // Walks forward from where the wheel rests and wraps past the end: from 6, a frozen prize
        // is found at i = 4, which is segment 2.
        if (matches(segments[static_cast<size_t>((from + i) % n)])) {
            steps = i;
            break;
        }
    }
    Target target;
    // Zero steps become a full turn: from 0, the three hints give count 8, while one radar gives
    // count 4 and current 4.
    target.count = steps == 0 ? n : steps;
    target.current = static_cast<std::int32_t>(
        std::find_if(segments.begin(), segments.end(), matches) - segments.begin());
    return target;
}

void PopupSpin::StartWheel() {
    ScreenText::Play(AudioManager::Sounds::spin_wheel, 1.0f);
    const Target target = FindTarget(items, current, prize);
    count = target.count;
    current = target.current;
    startRotate = true;
}

void PopupSpin::Update() {
    if (!startRotate) return;
    float step = kFullStep;
    tiks += 1;
    // Full speed lasts count * 9 + 360 frames. For count 2 that is 378 frames of 5 degrees, 1890
    // in all: five turns and two segments. Only the slowing part after it is added to
    // lastRotation.
    if (tiks > static_cast<float>(count) * kSegmentDegrees / kFullStep + 360) {
        // The shrinking steps alone would add up to about 357 degrees; the floor keeps the disc
        // creeping by 0.05 a frame, so even the highest limit drawn below is reached.
        frection = std::max(frection * 0.9862f, 0.01f);
        step = frection * kFullStep;
        lastRotation += step;
    }
    const auto r = static_cast<float>(Utils::GetRandomDouble(0, 30));
    // The slowing part ends within about 15 degrees of one whole turn. Half a segment is 22.5, so
    // the prize stays under the pointer. This frame's step is still applied further down.
    if (lastRotation > r - 15 + 360) {
        startRotate = false;
        // The popup is passed as an argument, not captured: arguments are copied into the
        // coroutine, while the lambda object is gone before the wait ends.
        StartRoutine([](PopupSpin* self) -> Routine {
            co_await WaitSeconds(1.0);
            self->PresentPrize();
        }(this));
    }
    soundCount += step;
    // At full speed this sounds on every fifth frame, after 25 degrees.
    if (soundCount > 22.5f) {
        soundCount = 0;
        ScreenText::Play(AudioManager::Sounds::spin_wheel, 1.0f);
    }
    if (middle) {
        auto& rotation = middle->Rect().localRotation;
        rotation = std::fmod(rotation - step, 360.0f);
        KeepLabelsUpright();
    }
}

void PopupSpin::PresentPrize() {
    ScreenText::Show(prizeContayner, true);
    ScreenText::Show(spinContayner, false);
    if (lights) Tweens::Main().RotateBy(lights, -360.0f, 6.0).SetEase(Ease::Linear).SetLoops(-1);
    const std::string name = SpinItem::Name(prize.type);
    ScreenText::Set(prizeTitle, ScreenText::Localized("popup_spin:prize_title"));
    if (prizeIcon) prizeIcon->SetSprite("Images/Popups/PopupSpin/Prizes/Big/" + name);
    // "You won radar boosters!" over "x1" is not what happened.
    const bool one = prize.value == 1 && prize.type != SpinItem::Type::live;
    ScreenText::Set(prizeMessage, ScreenText::Localized("popup_spin:prize_message_" + name +
                                                        (one ? "_one" : "")));
    // Unlimited lives are won for hours, as the shop writes them.
    ScreenText::Set(prizeValue, prize.type == SpinItem::Type::live
                                    ? std::to_string(prize.value) + "h"
                                    : "x" + std::to_string(prize.value));
    ScreenText::Show(buttonSpin, true);
    ScreenText::SetLabel(buttonSpin, ScreenText::Localized("buttons:claim"));
    prizeShown_ = true;
}

// inRotation is still set, so with prizeShown_ cleared a further press does nothing.
void PopupSpin::Claim() {
    prizeShown_ = false;  // one claim
    App& app = App::Instance();
    User& user = *app.user;
    std::string item;
    User::Grant grant;
    switch (prize.type) {
        case SpinItem::Type::live:
            grant.immortalitySeconds = static_cast<std::int64_t>(prize.value) * 3600;
            item = "live";
            break;
        case SpinItem::Type::coins:
            grant.coins = prize.value;
            item = "coins";
            break;
        default:
            grant.boosters = {{prize.booster, prize.value}};
            item = Utils::EnumToString(prize.booster);
            break;
    }
    // The prize and the spin it uses up are one write, made only while the
    // stored profile still has the spin due.
    user.ClaimSpin(grant, app.config->spin_free_rotation, [value = prize.value, item](bool stored) {
        // The callback owns copies of value and item, so it does not need the popup, which the
        // next statement removes.
        if (stored) StandardEvents::ItemAcquired(false, "spin", value, item);
    });
    PopupsManager::RemovePopup(GetView());
}

}  // namespace twinsight
