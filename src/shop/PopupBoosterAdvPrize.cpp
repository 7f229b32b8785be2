/*
 * Shows the boosters won by a video and hands them over when the player claims them. Init takes
 * the kind and amount from the popup's payload and fills the icon, message and count. Start
 * reports the prize to the statistics, sets the lights turning and wires the claim button. The
 * claim closes the popup, adds the boosters to the user and starts the match, in that order.
 */
#include "shop/PopupBoosterAdvPrize.h"

#include "core/App.h"
#include "core/Utils.h"
#include "match/MatchStart.h"
#include "platform/engine/Button.h"
#include "platform/engine/Easing.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupBoosterAdvPrize)

namespace {

std::string PrizeIcon(Boosters::Type type) {
    switch (type) {
        case Boosters::Type::hint:
            return "Images/Popups/PopupBoosterAdvPrize/Boosters/magnifier@2x";
        case Boosters::Type::radar:
            return "Images/Popups/PopupBoosterAdvPrize/Boosters/radarIcon@2x";
        case Boosters::Type::frozen:
            return "Images/Popups/PopupBoosterAdvPrize/Boosters/snow@2x";
        default:
            return "";
    }
}

std::string PrizeMessageKey(Boosters::Type type) {
    switch (type) {
        case Boosters::Type::hint:
        case Boosters::Type::radar:
        case Boosters::Type::frozen:
            return "popup_booster_adv_prize:" + Utils::EnumToString(type);
        default:
            return "";
    }
}

}  // namespace

void PopupBoosterAdvPrize::Bind(FieldBinder& binder) {
    binder.Bind("buttonClaim", buttonClaim);
    binder.Bind("boosterImage", boosterImage);
    binder.Bind("boosterValue", boosterValue);
    binder.Bind("lightsImage", lightsImage);
    binder.Bind("message", message);
}

void PopupBoosterAdvPrize::Init(const nlohmann::json& data) {
    // A missing key or a value of the wrong JSON type leaves that field at its default, none or 0,
    // which the claim treats as nothing to add.
    if (!data.is_object()) return;
    if (auto it = data.find("value"); it != data.end() && it->is_number_integer())
        value = it->get<std::int32_t>();
    if (auto it = data.find("type"); it != data.end() && it->is_string())
        type = Utils::ParseEnum(it->get<std::string>(), Boosters::Type::none);
    const std::string icon = PrizeIcon(type);
    if (boosterImage && !icon.empty()) boosterImage->SetSprite(icon);
    const std::string key = PrizeMessageKey(type);
    ScreenText::Set(message, key.empty() ? "" : ScreenText::Localized(key));
    ScreenText::Set(boosterValue, "x" + std::to_string(value));
}

void PopupBoosterAdvPrize::Start() {
    PopupBase::Start();
    ScreenText::SetLabel(buttonClaim, ScreenText::Localized("buttons:claim"));
    // Reported when the popup starts, not at the claim. It uses the type and value from the
    // payload, so Init has to run before Start.
    StandardEvents::ItemAcquired(false, "booster_adv", value, Utils::EnumToString(type));
    // A full turn in 6 seconds is 60 degrees a second; linear easing keeps that speed even where
    // one turn meets the next.
    if (lightsImage)
        Tweens::Main().RotateBy(lightsImage, -360.0f, 6.0).SetEase(Ease::Linear).SetLoops(-1);
    if (buttonClaim) {
        buttonClaim->AddListener([this] {
            // A second press must not add the boosters again or start another match.
            if (claimed_) return;
            claimed_ = true;
            PopupsManager::RemovePopup(GetView());
            // The boosters are added before the match starts. A payload without a usable kind or
            // amount adds nothing, yet the match still starts.
            if (type != Boosters::Type::none && value > 0)
                App::Instance().user->AddBoosters({{type, value}});
            MatchStart::StartGame();
        });
    }
}

}  // namespace twinsight
