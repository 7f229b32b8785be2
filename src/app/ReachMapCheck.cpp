#include "app/ReachMapCheck.h"

#include <array>

#include "app/PopupStackCheck.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {
constexpr int kSettleFrames = 90;     // 1.5 s for a dialog to close or a scene to load
constexpr int kPatienceFrames = 600;  // 10 s for something to press to come

bool SignedInScene() {
    const std::string& scene = Scenes::Main().CurrentName();
    return scene == "Main" || scene == "Game";
}

// The newest popup on the layer, or null.
View* TopPopup() {
    View* layer = PopupsManager::Layer();
    if (!layer) return nullptr;
    for (size_t i = layer->ChildCount(); i-- > 0;)
        if (!layer->Child(i)->HiddenSelf()) return layer->Child(i);
    return nullptr;
}

bool Reached() {
    Scenes& scenes = Scenes::Main();
    if (scenes.HasPendingLoad()) return false;
    if (scenes.CurrentName() == "Main") return !PopupsManager::AnyPopupShowed();
    if (scenes.CurrentName() == "Game") {
        const View* top = TopPopup();
        return top && top->Name() == PopupsManager::Name(PopupsManager::Type::PopupExitGame);
    }
    return false;
}

// Where the game stands, to tell whether a press did anything.
std::string State() {
    // Overlays that are no popups (an advert, the store's confirmation)
    // show in what can be pressed.
    const std::vector<View*> pressable = ScriptRunner::Pressables();
    return Scenes::Main().CurrentName() + " / " + PopupStackCheck::Describe() + " / " +
           (pressable.empty() ? std::string("nothing to press")
                              : pressable.front()->Path() + " and " +
                                    std::to_string(pressable.size() - 1) + " more to press");
}

// A close button a person would take: the topmost one that can be pressed;
// in a dialog that has none (a prize to claim, a card to pick), its topmost
// button, the only way on.
std::optional<Vec2> CloseButton() {
    static const std::array<const char*, 13> kNames = {
        "Close", "CloseButton", "ButtonClose", "ClosePad", "Cancel", "Exit",   "Back",
        "No",    "ButtonOk",    "Ok",          "Continue", "Later",  "Collect"};
    const std::vector<View*> pressable = ScriptRunner::Pressables();
    for (View* view : pressable)
        for (const char* name : kNames)
            if (view->Name() == name) return ScriptRunner::CentreOf(*view);
    if (const View* top = TopPopup())
        for (View* view : pressable)
            if (view->IsInside(top)) return ScriptRunner::CentreOf(*view);
    return std::nullopt;
}
}  // namespace

std::optional<std::string> ReachMapCheck::Probe(ExploreDriver& driver) {
    // Scene loads and sign-in are waited for, not pressed through.
    for (int f = 0; f < 4 * kSettleFrames && Scenes::Main().HasPendingLoad(); ++f) driver.Frames(1);
    if (!SignedInScene()) return std::nullopt;
    CountLook();
    std::string trail;
    for (int press = 0; press < kPresses; ++press) {
        if (Reached()) return std::nullopt;
        // While nothing can be pressed (an advert counting down, a dialog
        // on its way) the game is waited for, not pressed.
        for (int f = 0; f < kPatienceFrames && ScriptRunner::Pressables().empty() && !Reached();
             ++f)
            driver.Frames(1);
        if (Reached()) return std::nullopt;
        // A close button where one shows, else the back key.
        const std::optional<Vec2> close = CloseButton();
        trail += close ? " close" : " Escape";
        if (close)
            driver.Tap(*close);
        else
            driver.Key("Escape");
        for (int f = 0; f < kSettleFrames && !Reached(); ++f) driver.Frames(1);
        if (!SignedInScene()) return std::nullopt;
    }
    if (Reached()) return std::nullopt;
    return "10 presses of Escape or a close button (" + trail.substr(1) +
           ") did not reach the map; it stands at " + State();
}

std::optional<std::string> ReachMapCheck::AfterStep(const ExploreStep& step,
                                                    ExploreDriver& driver) {
    if (step.number % every_ != 0) return std::nullopt;
    return Probe(driver);
}

std::optional<std::string> ReachMapCheck::AtEnd(ExploreDriver& driver) {
    return Probe(driver);
}

}  // namespace twinsight
