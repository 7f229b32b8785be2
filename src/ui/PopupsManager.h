#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Every dialog type, once, in the order of its value (a stored or typed
// number names the same type in every build: add new types at the end).
// Each type's template is "Prefabs/<folder>/<name>/<name>" in one of the
// popup folders (PopupsManager::TemplateFolders).
#define TS_POPUP_TYPES(X)       \
    X(PopupBeginLevel)          \
    X(PopupEndLevel)            \
    X(PopupMissDifference)      \
    X(PopupMissDifferenceFinal) \
    X(PopupExitGame)            \
    X(PopupStarChest)           \
    X(PopupStarChestPrize)      \
    X(PopupIslandChest)         \
    X(PopupIslandChestPrize)    \
    X(PopupWinGame)             \
    X(PopupFailGame)            \
    X(PopupSettings)            \
    X(PopupSettingsEdit)        \
    X(PopupFacebookPrize)       \
    X(PopupError)               \
    X(PopupEditName)            \
    X(PopupTutorialFrozen)      \
    X(PopupTutorialRadar)       \
    X(PopupTutorialBoosters)    \
    X(PopupShop)                \
    X(PopupPreloader)           \
    X(PopupBoosterAdv)          \
    X(PopupBoosterAdvPrize)     \
    X(PopupTimePenality)        \
    X(PopupTournament)          \
    X(PopupIslands)             \
    X(PopupIslandUnlock)        \
    X(PopupTutorialFirst)       \
    X(PopupDailyBonus)          \
    X(PopupFrozenMe)            \
    X(PopupSpin)                \
    X(PopupUniqueOffer)         \
    X(PopupRateUs)              \
    X(PopupDailyEvent)          \
    X(PopupAdsOffer)

namespace twinsight {

class View;

// Opens and closes the game's dialogs. It keeps no state: everything it
// knows it reads from the popup layer, the view tagged "popups" in the
// current scene. A popup is built from the template
// "Prefabs/<folder>/<name>/<name>", named after its type, where <folder> is
// the screen kit's or the feature's folder it belongs to, appended to the
// layer and handed its payload. Only the newest popup that is not being
// removed is on screen; older ones wait off screen to the right, hidden but
// running, keeping their state, until the popups above them are gone. UI
// thread only.
class PopupsManager {
  public:
    enum class Type : int {
#define TS_POPUP_TYPE_MEMBER(name) name,
        TS_POPUP_TYPES(TS_POPUP_TYPE_MEMBER)
#undef TS_POPUP_TYPE_MEMBER
    };
    static constexpr int kTypeCount = 0
#define TS_POPUP_TYPE_ONE(name) +1
        TS_POPUP_TYPES(TS_POPUP_TYPE_ONE)
#undef TS_POPUP_TYPE_ONE
        ;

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
    // "Prefabs/" + folder + "/" + name + "/" + name, the first of
    // TemplateFolders that holds it; "" when none does.
    static std::string GetUrl(Type type);
    // The folders under Prefabs/ whose subfolders are popup templates.
    static const std::vector<std::string>& TemplateFolders();

    // The member name of a type ("PopupError"); "" for a value out of range.
    static std::string Name(Type type);
    // A type by member name (case-insensitive) or decimal value.
    static std::optional<Type> Parse(const std::string& text);
    // The popup layer of the current scene, or nullptr.
    static View* Layer();
};

}  // namespace twinsight
