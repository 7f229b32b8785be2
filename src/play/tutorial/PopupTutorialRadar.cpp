/*
 * Aims the radar and shows what it finds. Prepare lights the pictures through a hole in the cover
 * and adds a lit copy of the radar button, whose press closes the popup. The first tap comes in
 * through SetTuttorialData, which pays and hands the position to Activate. Activate places the
 * circle there, narrows the hole to it, puts a dot on each unfound difference within reach and
 * closes the popup three seconds later. Two flags keep the order: tapped_ admits one tap, and
 * onPressRadar marks the sweep as started and stops the refitting on resize.
 */
#include "play/tutorial/PopupTutorialRadar.h"

#include "content/DailyEventsType.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/HoleMask.h"
#include "platform/engine/Image.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "play/BoosterCopy.h"
#include "play/BoosterPayment.h"
#include "play/BoosterView.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupTutorialRadar)

namespace {
constexpr float kDotSize = 35.0f;
}  // namespace

void PopupTutorialRadar::Bind(FieldBinder& binder) {
    binder.Bind("borderFrame", borderFrame);
    binder.Bind("circleFrame", circleFrame);
    binder.Bind("lineFrame", lineFrame);
    binder.Bind("maskHole", maskHole);
    binder.Bind("maskBackground", maskBackground);
}

void PopupTutorialRadar::Awake() {
    if (circleFrame) circleFrame->SetActive(false);
    StartRoutine(Prepare());
}

Routine PopupTutorialRadar::Prepare() {
    // The measuring waits for the end of the frame, so that it reads the pictures' area after this
    // frame's layout work.
    co_await WaitEndOfFrame();
    FitToPictures();
    boosterView = BoosterCopy::Make(*GetView(), Boosters::Type::radar,
                                    [this] { PopupsManager::RemovePopup(GetView()); });
}

void PopupTutorialRadar::FitToPictures() {
    View* sides = ActiveTags::Find("sides");
    if (!sides) return;
    if (maskHole) {
        View* hole = maskHole->GetView();
        hole->Rect().anchorMin = hole->Rect().anchorMax = {0.5f, 0.5f};
        // Size, pivot and position are copied together: a position refers to the pivot, so with
        // another pivot the same position would put the hole beside the pictures.
        hole->Rect().pivot = sides->Rect().pivot;
        hole->Rect().SetSize(sides->Size());
        hole->SetWorldPosition(sides->WorldPosition());
    }
    if (circleFrame) {
        // A pictures' area 800 wide gives a circle 200 by 200, and so a radius of 100 before any
        // scaling.
        const float w = sides->Size().x / 4.0f;
        circleFrame->Rect().SetSize({w, w});
    }
}

void PopupTutorialRadar::OnScreenResized() {
    // The play screen has shown the layout of the new size already. Once
    // the sweep runs the popup is about to close; until then it follows.
    if (onPressRadar) return;
    FitToPictures();
    if (boosterView) BoosterCopy::Place(*boosterView);
}

void PopupTutorialRadar::ClearOnlyTheCircle() {
    HoleMask* mask = maskBackground ? maskBackground->GetView()->GetComponent<HoleMask>() : nullptr;
    if (!mask || !maskHole || !circleFrame) return;
    // The sweep has the eye now: the rest of the pictures go dark with the
    // screen, and the circle's own border replaces the pictures' frame.
    mask->shape = HoleMask::Shape::Ellipse;
    View* hole = maskHole->GetView();
    // The hole may still have the pivot of the pictures' area; it is centred before it takes the
    // circle's size and place. The circle must already stand at the tap when this runs, which is
    // why Activate moves it first.
    hole->Rect().pivot = {0.5f, 0.5f};
    hole->Rect().SetSize(circleFrame->Size());
    hole->SetWorldPosition(circleFrame->WorldPosition());
    maskHole->SetEnabled(false);
}

float PopupTutorialRadar::Reach() const {
    if (!circleFrame) return 0.0f;
    // The radius of the circle as drawn: half its width, through every
    // scale above it, in world units.
    const Affine toCanvas = circleFrame->LocalToCanvas();
    // Taking the difference of two mapped points cancels the circle's position and leaves its
    // scale. A circle 200 wide under a total scale of 1.5 gives 150 canvas units, which are then
    // turned into world units.
    const Vec2 centre = toCanvas.Apply({0, 0});
    const Vec2 edge = toCanvas.Apply({circleFrame->Size().x * 0.5f, 0});
    return (edge - centre).Length() / Screen::kCanvasPerWorld;
}

void PopupTutorialRadar::SetTuttorialData(Vec3 position) {
    if (tapped_) return;
    // Set before paying, so a second tap cannot pay again. It is not reset, since the other
    // outcome of the payment removes the popup.
    tapped_ = true;
    BoosterPayment::Pay(
        Boosters::Type::radar,
        [this, position](std::int32_t price) {
            // A use with price 0 raises no event, but the radar still runs.
            if (price > 0) {
                Payload payload{{"boosterPosition",
                                 boosterView ? boosterView->GetView()->WorldPosition() : Vec3{}},
                                {"boosterPrice", price},
                                {"booster", std::string("radar")}};
                App::Instance().eventsManager->TriggerEvent(EventsManager::USER_USE_BOOSTER,
                                                            &payload);
            }
            Activate(position);
        },
        [this] { PopupsManager::RemovePopup(GetView()); });
}

void PopupTutorialRadar::Activate(Vec3 position) {
    if (onPressRadar) return;
    onPressRadar = true;
    App& app = App::Instance();
    app.audioManager->PlaySound(AudioManager::Sounds::radar_sound, 1.0f);
    app.user->SaveDailyEvent(CONFIG::DailyEventsType::use_x_radars, 1);
    if (circleFrame) {
        circleFrame->SetActive(true);
        circleFrame->SetWorldPosition({position.x, position.y, 0});
        ClearOnlyTheCircle();
        // Measured once the circle is in place and used for both pictures, so the dots match the
        // circle as drawn.
        const float reach = Reach();
        for (const char* tag : {GameSide::kRightTag, GameSide::kLeftTag}) {
            View* sideView = ActiveTags::Find(tag);
            GameSide* side = sideView ? sideView->GetComponent<GameSide>() : nullptr;
            if (!side) continue;
            for (DifferenceShape* zone : side->differences) {
                if (zone->finded) continue;
                const Vec3 at = zone->GetView()->WorldPosition();
                const float dx = at.x - position.x, dy = at.y - position.y;
                // Compares squares, which spares a root. With a reach of 2, an offset of 1.2 and
                // 1.5 gives 3.69 against 4 and gets a dot; 1.5 and 1.5 gives 4.5 and is skipped.
                // Just the centre counts, however far the difference itself extends.
                if (dx * dx + dy * dy > reach * reach) continue;
                View* dot = circleFrame->CreateChild("RadarImage");
                dot->Rect().SetSize({kDotSize, kDotSize});
                dot->SetWorldPosition({at.x, at.y, 0});
                Image* image = dot->AddComponent<Image>();
                image->SetSprite(kPoint);
                // Keeps the dot from catching taps meant for what lies under it.
                image->raycastTarget = false;
            }
        }
    }
    // Two full turns every two seconds, repeated while the popup stays open.
    if (lineFrame) Tweens::Main().RotateBy(lineFrame->GetView(), -720.0f, 2.0).SetLoops(-1);
    if (Game* game = app.GetMyGame()) {
        game->statistics.booster_usage.radar += 1;
        if (Round* round = game->GetCurrentRound()) round->statistics.booster_usage.radar += 1;
    }
    PopupsManager::RemovePopup(GetView(), 3.0f);
}

}  // namespace twinsight
