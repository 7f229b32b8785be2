/*
 * Offers boosters for a rewarded video before a match starts. Start picks the booster kind, shows
 * its icon and amount, and builds the RewardedVideoFlow that the yes button starts. On reward the
 * flow's callback replaces this popup with the prize popup and passes the kind and amount on,
 * while the no button goes straight to MatchStart::StartGame. Nothing is credited here, since
 * PopupBoosterAdvPrize adds the boosters when the prize is claimed.
 */
#include "shop/PopupBoosterAdv.h"

#include "content/Config.h"
#include "core/App.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "match/MatchStart.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "stats/StandardEvents.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupBoosterAdv)

std::string PopupBoosterAdv::BoosterIcon(Boosters::Type type) {
    switch (type) {
        case Boosters::Type::hint:
            return "Images/Popups/PopupBoosterAdv/Boosters/magnifierBooster@2x";
        case Boosters::Type::radar:
            return "Images/Popups/PopupBoosterAdv/Boosters/radarBooster@2x";
        case Boosters::Type::frozen:
            return "Images/Popups/PopupBoosterAdv/Boosters/snowBooster@2x";
        default:
            return "";
    }
}

Boosters::Type PopupBoosterAdv::OfferedType() {
    const std::string& name = App::Instance().config->advBoosterPrize.name;
    // A name that matches no booster comes back as none and leads to the random pick below.
    const Boosters::Type named = Utils::ParseEnum(name, Boosters::Type::none);
    if (named != Boosters::Type::none) return named;
    static const std::vector<Boosters::Type> kinds = {Boosters::Type::hint, Boosters::Type::radar,
                                                      Boosters::Type::frozen};
    return *Extensions::Random(kinds);
}

void PopupBoosterAdv::Bind(FieldBinder& binder) {
    binder.Bind("boosterValue", boosterValue);
    binder.Bind("boosterImage", boosterImage);
    binder.Bind("buttonNo", buttonNo);
    binder.Bind("ButtonYes", ButtonYes);
    binder.Bind("titleLabel", titleLabel);
}

void PopupBoosterAdv::Start() {
    PopupBase::Start();
    StandardEvents::AdOffer(true, "PopupBoosterAdv");
    ScreenText::Set(titleLabel, ScreenText::Localized("popup_booster_adv:title"));
    // Stored once because OfferedType may draw a different kind on each call, and the icon and the
    // later prize payload must name the same booster.
    type = OfferedType();
    const std::int32_t value = App::Instance().config->advBoosterPrize.value;
    ScreenText::Set(boosterValue, "x" + std::to_string(value));
    if (boosterImage) boosterImage->SetSprite(BoosterIcon(type));
    RewardedVideoFlow::Host host = RewardedVideoFlow::BoosterOffer();
    // The payload keys are the ones PopupBoosterAdvPrize::Init reads: an amount of 3 is shown as
    // "x3" and sent as value 3. Capturing the amount keeps the prize equal to the number on the
    // offer.
    host.onReward = [this, value] {
        PopupsManager::RemovePopup(GetView());
        PopupsManager::ShowPopup(PopupsManager::Type::PopupBoosterAdvPrize,
                                 {{"type", Utils::EnumToString(type)}, {"value", value}});
    };
    rewardedAd = std::make_unique<RewardedVideoFlow>(std::move(host));
    // The tap sounds come from the buttons' press hook.
    if (buttonNo) {
        ScreenText::SetLabel(buttonNo, ScreenText::Localized("buttons:no_thanks"));
        buttonNo->AddListener([this] {
            PopupsManager::RemovePopup(GetView());
            MatchStart::StartGame();
        });
    }
    if (ButtonYes) {
        ScreenText::SetLabel(ButtonYes, ScreenText::Localized("buttons:wath_video"));
        ButtonYes->AddListener([this] { rewardedAd->Start(); });
    }
}

}  // namespace twinsight
