/*
 * Plays the match screen with at most one action a step. While a popup is open Step leaves
 * everything to AnswerPopup; otherwise it counts down a random delay, and TapSomething then uses a
 * hint, taps beside the zones or taps a difference not yet found. Picture taps go in as scripted
 * input, so the find and miss counters record what was attempted, not how the game judged it. One
 * seeded generator supplies the delays, the miss rolls and the miss positions, so adding or
 * reordering a draw changes the run that a seed produces.
 */
#include "play/PlayerSimulation.h"

#include "core/App.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "play/ActiveTags.h"
#include "play/BoosterView.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "popups/PopupMissDifferenceFinal.h"
#include "popups/PopupsManager.h"
#include "profile/User.h"

namespace twinsight {

namespace {

// Delays are in seconds; missChance is the share of turns, from 0 to 1, that go for a deliberate
// miss.
struct Pace {
    double minDelay, maxDelay, missChance;
};

Pace PaceOf(PlayerSimulation::Policy policy) {
    switch (policy) {
        case PlayerSimulation::Policy::fast:
            return {0.8, 2.0, 0.05};
        case PlayerSimulation::Policy::average:
            return {2.0, 5.0, 0.12};
        case PlayerSimulation::Policy::slow:
            return {5.0, 11.0, 0.2};
        case PlayerSimulation::Policy::idle:
            break;
    }
    // Idle players return early from Step, but the constructor still draws a delay for them, so
    // the range has to be a valid one.
    return {1e9, 1e9, 0.0};
}

}  // namespace

PlayerSimulation::PlayerSimulation(Policy policy, std::uint32_t seed)
    : policy_(policy), rng_(seed) {
    wait_ = NextDelay();
}

// Leaves `policy` untouched when the text is not recognised.
bool PlayerSimulation::ParsePolicy(const std::string& text, Policy& policy) {
    if (text == "fast")
        policy = Policy::fast;
    else if (text == "average")
        policy = Policy::average;
    else if (text == "slow")
        policy = Policy::slow;
    else if (text == "idle")
        policy = Policy::idle;
    else
        return false;
    return true;
}

double PlayerSimulation::NextDelay() {
    const Pace pace = PaceOf(policy_);
    return std::uniform_real_distribution<double>(pace.minDelay, pace.maxDelay)(rng_);
}

PlayerSimulation::Outcome PlayerSimulation::Result() const {
    if (PopupsManager::PopupShowed(PopupsManager::Type::PopupWinGame)) return Outcome::won;
    if (PopupsManager::PopupShowed(PopupsManager::Type::PopupFailGame)) return Outcome::lost;
    return Outcome::playing;
}

void PlayerSimulation::Step(double dt) {
    if (Scenes::Main().CurrentName() != "Game" || policy_ == Policy::idle) return;
    if (PopupsManager::AnyPopupShowed()) {
        AnswerPopup(dt);  // penalties and freezes wait out; dialogs get answered
        return;
    }
    View* right = ActiveTags::Find(GameSide::kRightTag);
    GameSide* side = right ? right->GetComponent<GameSide>() : nullptr;
    if (!side || !side->Ready()) return;
    // Reached only with no popup open and the picture ready, so time spent on flips and dialogs
    // does not use up the delay.
    wait_ -= dt;
    if (wait_ > 0) return;
    // Overrun is dropped, not carried over: a step of 10 s with 1 s left to wait still makes one
    // tap.
    wait_ = NextDelay();
    TapSomething(*side);
}

void PlayerSimulation::AnswerPopup(double dt) {
    View* layer = PopupsManager::Layer();
    if (!layer || layer->ChildCount() == 0) return;
    View* top = layer->Child(layer->ChildCount() - 1);
    popupWait_ += dt;
    // A person reads a dialog for a moment before pressing.
    if (popupWait_ < 1.0) return;
    popupWait_ = 0;
    std::vector<Button*> buttons;
    if (top->Name() == "PopupTutorialFirst" || top->Name() == "PopupTutorialBoosters") {
        // Walks the buttons from last to first and presses the first active one whose name fits.
        top->GetComponentsInChildren(buttons);
        // The step's own close button (the lit booster copy is not it).
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            Button* button = *it;
            if (!button->GetView()->ActiveInHierarchy() ||
                button->GetView()->GetComponent<BoosterView>())
                continue;
            const std::string& name = button->GetView()->Name();
            if (name == "Close" || name == "ClosePad") {
                button->Click();
                return;
            }
        }
    } else if (auto* final = top->GetComponent<PopupMissDifferenceFinal>()) {
        final->OnPressPayAndContinue();
        // If paying brought up the shop, the player presses exit and buys nothing.
        if (PopupsManager::PopupShowed(PopupsManager::Type::PopupShop)) final->OnPressExitGame();
    }
}

void PlayerSimulation::TapSomething(GameSide& side) {
    const Game* game = App::Instance().GetMyGame();
    if (useHints && game && hintedLevel_ != game->currentLevel &&
        App::Instance().user->boosters.hint > 0) {
        for (View* view : ActiveTags::FindAll(BoosterView::kTag)) {
            auto* booster = view->GetComponent<BoosterView>();
            if (!booster || booster->type != Boosters::Type::hint) continue;
            // Marked before the press, so a level gets one hint press whatever comes of it. When
            // no hint booster is on screen the loop ends and an ordinary tap follows.
            hintedLevel_ = game->currentLevel;
            booster->OnPress();
            counters_.boostersUsed += 1;
            return;
        }
    }
    const Pace pace = PaceOf(policy_);
    if (std::uniform_real_distribution<double>(0, 1)(rng_) < pace.missChance) {
        // A tap on the picture away from every zone.
        const Vec2 half = side.GetView()->Size() * 0.45f;
        // Zones may cover much of the picture, so the search gives up after 20 tries and the turn
        // becomes a find.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const Vec3 centre = side.GetView()->WorldPosition();
            const Vec2 world{centre.x + std::uniform_real_distribution<float>(-1, 1)(rng_) *
                                            half.x / Screen::kCanvasPerWorld,
                             centre.y + std::uniform_real_distribution<float>(-1, 1)(rng_) *
                                            half.y / Screen::kCanvasPerWorld};
            bool inZone = false;
            for (DifferenceShape* zone : side.differences) inZone = inZone || zone->Contains(world);
            if (inZone) continue;
            ScriptedInput::TapWorld(world);
            counters_.misses += 1;
            return;
        }
    }
    // Null once nothing is left to find; the turn then passes without a tap or a count.
    if (DifferenceShape* zone = side.GetNotFindedDifference()) {
        const Vec3 at = zone->GetView()->WorldPosition();
        ScriptedInput::TapWorld({at.x, at.y});
        counters_.finds += 1;
    }
}

}  // namespace twinsight
