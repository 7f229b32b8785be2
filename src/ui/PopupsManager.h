#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace twinsight {

class View;

// Opens and closes the game's dialogs. It keeps no state: everything it
// knows it reads from the popup layer, the view tagged "popups" in the
// current scene. A popup is built from the template
// "Prefabs/Popups/<name>/<name>", named after its type, appended to the
// layer and handed its payload. Only the newest popup that is not being
// removed is on screen; older ones wait off screen to the right, hidden but
// running, keeping their state, until the popups above them are gone. UI
// thread only.
class PopupsManager {
  public:
    enum class Type : int {
        PopupBeginLevel = 0,
        PopupEndLevel = 1,
        PopupMissDifference = 2,
        PopupMissDifferenceFinal = 3,
        PopupExitGame = 4,
        PopupStarChest = 5,
        PopupStarChestPrize = 6,
        PopupIslandChest = 7,
        PopupIslandChestPrize = 8,
        PopupWinGame = 9,
        PopupFailGame = 10,
        PopupSettings = 11,
        PopupSettingsEdit = 12,
        PopupFacebookPrize = 13,
        PopupError = 14,
        PopupEditName = 15,
        PopupTutorialFrozen = 16,
        PopupTutorialRadar = 17,
        PopupTutorialBoosters = 18,
        PopupShop = 19,
        PopupPreloader = 20,
        PopupBoosterAdv = 21,
        PopupBoosterAdvPrize = 22,
        PopupTimePenality = 23,
        PopupTournament = 24,
        PopupIslands = 25,
        PopupIslandUnlock = 26,
        PopupTutorialFirst = 27,
        PopupDailyBonus = 28,
        PopupFrozenMe = 29,
        PopupSpin = 30,
        PopupUniqueOffer = 31,
        PopupRateUs = 32,
        PopupDailyEvent = 33,
        PopupAdsOffer = 34,
    };
    static constexpr int kTypeCount = 35;

    // Opens a popup of `type` with `data` (an object of string keys, or null).
    // Returns the popup's view, or nullptr when the scene has no popup layer,
    // the template is missing (logged with its path) or a popup of `type` is
    // on the layer already (also one being removed; logged): the layer
    // holds each type at most once.
    static View* ShowPopup(Type type, const nlohmann::json& data = nullptr);
    // Closes `popup` after `delay` seconds of game time (0: at the end of this
    // frame). Until then it stays where it is.
    static void RemovePopup(View* popup, float delay = 0.0f);
    // Closes every open popup of `type` after `delay` seconds.
    static void RemovePopup(Type type, float delay = 0.0f);
    // Whether a popup of `type` is on the layer (also one being removed).
    static bool PopupShowed(Type type);
    // Whether any popup is on the layer (also one being removed): screens
    // under the popups ignore their own taps then.
    static bool AnyPopupShowed();
    // Puts the newest popup that is not being removed on screen and every
    // other child of the layer off screen to the right (the layer's width
    // plus 1000 units), hidden.
    static void SortOrder();
    // "Prefabs/Popups/" + name + "/" + name.
    static std::string GetUrl(Type type);

    // The member name of a type ("PopupError"); "" for a value out of range.
    static std::string Name(Type type);
    // A type by member name (case-insensitive) or decimal value.
    static std::optional<Type> Parse(const std::string& text);
    // The popup layer of the current scene, or nullptr.
    static View* Layer();
};

}  // namespace twinsight
