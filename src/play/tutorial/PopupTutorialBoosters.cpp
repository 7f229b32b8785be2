/*
 * Explains one booster and remembers whether the player ticked the explanation away. Init takes
 * the booster type from the popup's data and reads the saved tick, and Fill puts both on screen.
 * Each press of the tick box is stored at once under that booster's own key, so closing has
 * nothing left to save. Closing swaps this popup for an aiming popup.
 */
#include "play/tutorial/PopupTutorialBoosters.h"

#include "core/Utils.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "play/popups/MatchPopupText.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupTutorialBoosters)

std::string PopupTutorialBoosters::PreferenceKey(Boosters::Type type) {
    // Init reads and OnCheck writes through this one key, so changing the suffix or the enum's
    // names would lose the ticks already saved.
    return Utils::EnumToString(type) + "_tutorial_view";
}

void PopupTutorialBoosters::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("messageLeft", messageLeft);
    binder.Bind("messageRight", messageRight);
    binder.Bind("messageMiddle", messageMiddle);
    binder.Bind("messageChecker", messageChecker);
    binder.Bind("imageLeft", imageLeft);
    binder.Bind("imageRight", imageRight);
    binder.Bind("imageMiddle", imageMiddle);
    binder.Bind("checkerButtom", checkerButtom);
    binder.Bind("closeButton", closeButton);
    binder.Bind("checkerX", checkerX);
}

void PopupTutorialBoosters::Awake() {
    if (checkerButtom) checkerButtom->AddListener([this] { OnCheck(); });
    if (closeButton) closeButton->AddListener([this] { OnClose(); });
    // With the type still none, this sets just the tick box's text and mark; Init fills again once
    // the type is known.
    Fill();
}

void PopupTutorialBoosters::Init(const nlohmann::json& data) {
    // A type that cannot be read falls back to none. The tick is read after the type because the
    // key is built from it.
    type = Utils::ParseEnum(Utils::GetValueString(data, "type", "none"), Boosters::Type::none);
    isChecked = Prefs::Instance().GetInt(PreferenceKey(type), 0) == 1;
    Fill();
}

void PopupTutorialBoosters::Fill() {
    // The type picks both the text keys and the pictures: for the radar the left text is
    // popup_tutorial_boosters:radar_1 and the left picture ends in radarTut1@2x. Parts 1, 2 and 3
    // run left, middle, right.
    if (type == Boosters::Type::radar || type == Boosters::Type::frozen) {
        const bool radar = type == Boosters::Type::radar;
        const std::string group = "popup_tutorial_boosters:";
        const std::string kind = radar ? "radar" : "frozen";
        MatchPopupText::Set(title, group + "title_" + kind);
        MatchPopupText::Set(messageLeft, group + kind + "_1");
        MatchPopupText::Set(messageMiddle, group + kind + "_2");
        MatchPopupText::Set(messageRight, group + kind + "_3");
        const std::string folder = radar ? "Images/Popups/PopupTutorialBoosters/Radar/radarTut"
                                         : "Images/Popups/PopupTutorialBoosters/Frozen/freezeTut";
        if (imageLeft) imageLeft->SetSprite(folder + "1@2x");
        if (imageMiddle) imageMiddle->SetSprite(folder + "2@2x");
        if (imageRight) imageRight->SetSprite(folder + "3@2x");
    }
    MatchPopupText::Set(messageChecker, "popup_tutorial_boosters:checker");
    if (checkerX) checkerX->SetActive(isChecked);
}

void PopupTutorialBoosters::OnCheck() {
    // The press hook plays the tap sound.
    isChecked = !isChecked;
    Prefs::Instance().SetInt(PreferenceKey(type), isChecked ? 1 : 0);
    if (checkerX) checkerX->SetActive(isChecked);
}

void PopupTutorialBoosters::OnClose() {
    PopupsManager::RemovePopup(GetView());
    // Any type but frozen leads to the radar popup, none included.
    PopupsManager::ShowPopup(type == Boosters::Type::frozen
                                 ? PopupsManager::Type::PopupTutorialFrozen
                                 : PopupsManager::Type::PopupTutorialRadar);
}

}  // namespace twinsight
