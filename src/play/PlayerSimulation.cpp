/*
 * Plays the match by itself, one call of Step per frame. An open popup is dealt with first;
 * otherwise the right-hand picture is looked up and the policy either runs a timed search for one
 * chosen difference or makes a tap whenever its delay runs out. Both ways share wait_, the seconds
 * left until the next move. Taps leave as world points through ScriptedInput, and the counters
 * record what was sent, not what the game made of it. Every random draw comes from rng_, so adding
 * or reordering draws changes all later moves for the same seed.
 */
#include "play/PlayerSimulation.h"

#include <cmath>

#include "core/App.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "platform/services/VisualSearch.h"
#include "play/BoosterView.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "play/popups/PopupMissDifferenceFinal.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {

// Delays are in seconds between two moves; missChance is a share from 0 to 1 of the taps.
struct Pace {
    double minDelay, maxDelay, missChance;
};

// How much slower than the model's mean a human policy searches.
double HumanPace(PlayerSimulation::Policy policy) {
    // The result multiplies search times, so a larger number is a slower player: a 10 second
    // search takes 23 seconds for humanSlow and 4 for humanFast.
    switch (policy) {
        case PlayerSimulation::Policy::humanSlow:
            return 2.3;
        case PlayerSimulation::Policy::humanFast:
            return 0.4;
        default:
            return 1.0;
    }
}

// A difference's salience from the level's data file; a file without one
// (a level made by hand) reads as an ordinary medium difference.
struct Seen {
    double score = 20, clutter = VisualSearch::kTypicalClutter;
};

// The values already in `seen` are passed as fallbacks, so an entry with only one of the two
// numbers keeps the default for the other.
Seen SalienceOf(const GameSide& side, int id) {
    Seen seen;
    if (!side.dataJson) return seen;
    const nlohmann::json list = Utils::GetValueList(*side.dataJson, "differences");
    for (const auto& entry : list) {
        if (!entry.is_object() || Utils::GetValueInt(entry, "id", 0) != id) continue;
        auto s = entry.find("salience");
        // The first entry with this id settles it: without a salience object the defaults stand
        // and later entries are not looked at.
        if (s == entry.end() || !s->is_object()) break;
        seen.score = Utils::GetValueFloat(*s, "score", static_cast<float>(seen.score));
        seen.clutter = Utils::GetValueFloat(*s, "clutter", static_cast<float>(seen.clutter));
        break;
    }
    return seen;
}

Pace PaceOf(PlayerSimulation::Policy policy) {
    switch (policy) {
        case PlayerSimulation::Policy::fast:
            return {0.8, 2.0, 0.05};
        case PlayerSimulation::Policy::average:
            return {2.0, 5.0, 0.12};
        case PlayerSimulation::Policy::slow:
            return {5.0, 11.0, 0.2};
        case PlayerSimulation::Policy::idle:
        case PlayerSimulation::Policy::human:
        case PlayerSimulation::Policy::humanSlow:
        case PlayerSimulation::Policy::humanFast:
            break;
    }
    // These policies do not use the paced taps, but the constructor draws a delay for them too.
    // Equal bounds are valid for the distribution and give a wait that does not run out in play.
    return {1e9, 1e9, 0.0};
}

}  // namespace

PlayerSimulation::PlayerSimulation(Policy policy, std::uint32_t seed)
    : policy_(policy), rng_(seed) {
    // The first tap is delayed like the others. For the human policies this value is replaced by
    // PlanSearch on the first step, as target_ starts out null.
    wait_ = NextDelay();
}

// An unknown text returns false and leaves `policy` as it was; the match is exact, including case
// and hyphen.
bool PlayerSimulation::ParsePolicy(const std::string& text, Policy& policy) {
    if (text == "fast")
        policy = Policy::fast;
    else if (text == "average")
        policy = Policy::average;
    else if (text == "slow")
        policy = Policy::slow;
    else if (text == "idle")
        policy = Policy::idle;
    else if (text == "human")
        policy = Policy::human;
    else if (text == "human-slow")
        policy = Policy::humanSlow;
    else if (text == "human-fast")
        policy = Policy::humanFast;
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
    // Outside the play scene no time is counted, so wait_ resumes where it stopped.
    if (Scenes::Main().CurrentName() != "Game" || policy_ == Policy::idle) return;
    if (PopupsManager::AnyPopupShowed()) {
        AnswerPopup(dt);  // penalties and freezes wait out; dialogs get answered
        return;
    }
    // The picture is looked up again on each step, so no pointer to it outlives a change of scene.
    // Nothing is counted down until it is ready.
    View* right = ActiveTags::Find(GameSide::kRightTag);
    GameSide* side = right ? right->GetComponent<GameSide>() : nullptr;
    if (!side || !side->Ready()) return;
    if (SeesThePictures()) {
        StepHuman(*side, dt);
        return;
    }
    wait_ -= dt;
    if (wait_ > 0) return;
    // Drawn before the tap, so a move that ends up tapping nothing still costs a full delay.
    wait_ = NextDelay();
    TapSomething(*side);
}

void PlayerSimulation::AnswerPopup(double dt) {
    View* layer = PopupsManager::Layer();
    if (!layer || layer->ChildCount() == 0) return;
    // The last child is taken as the popup on top; only that one is answered.
    View* top = layer->Child(layer->ChildCount() - 1);
    popupWait_ += dt;
    // A person reads a dialog for a moment before pressing.
    if (popupWait_ < 1.0) return;
    // Starting over here limits the answers to one per second or so, also when the press leaves
    // the same popup open.
    popupWait_ = 0;
    std::vector<Button*> buttons;
    if (top->Name() == "PopupTutorialFirst" || top->Name() == "PopupTutorialBoosters") {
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
        // If the press to pay has opened the shop, the simulation does not buy anything and leaves
        // the game instead.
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
            // Remembered only once a hint booster is found; without one the code goes on to a
            // normal tap and looks again next time. A used hint takes the place of this move's
            // tap.
            hintedLevel_ = game->currentLevel;
            booster->OnPress();
            counters_.boostersUsed += 1;
            return;
        }
    }
    const Pace pace = PaceOf(policy_);
    // The draw lies in [0, 1), so 0.12 sends about 12 of 100 taps astray and 0 none.
    if (std::uniform_real_distribution<double>(0, 1)(rng_) < pace.missChance) {
        TapAwayFromZones(side);
        return;
    }
    if (DifferenceShape* zone = side.GetNotFindedDifference()) {
        const Vec3 at = zone->GetView()->WorldPosition();
        ScriptedInput::TapWorld({at.x, at.y});
        counters_.finds += 1;
    }
}

bool PlayerSimulation::SeesThePictures() const {
    return policy_ == Policy::human || policy_ == Policy::humanSlow || policy_ == Policy::humanFast;
}

void PlayerSimulation::TapAwayFromZones(GameSide& side) {
    // 0.45 of the size to each side of the centre keeps the point off the outer edge: on a picture
    // 1000 canvas units wide it lands within 450 of the middle. The division below turns canvas
    // units into world units.
    const Vec2 half = side.GetView()->Size() * 0.45f;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Vec3 centre = side.GetView()->WorldPosition();
        const Vec2 world{centre.x + std::uniform_real_distribution<float>(-1, 1)(rng_) * half.x /
                                        Screen::kCanvasPerWorld,
                         centre.y + std::uniform_real_distribution<float>(-1, 1)(rng_) * half.y /
                                        Screen::kCanvasPerWorld};
        bool inZone = false;
        // Zones already found are avoided as well. After 20 points that all hit zones the method
        // gives up, with no tap and no miss counted.
        for (DifferenceShape* zone : side.differences) inZone = inZone || zone->Contains(world);
        if (inZone) continue;
        ScriptedInput::TapWorld(world);
        counters_.misses += 1;
        return;
    }
}

void PlayerSimulation::PlanSearch(const GameSide& side) {
    // The eye goes to the boldest difference still to find first; how long
    // it takes is drawn around the model's mean for its salience.
    target_ = nullptr;
    Seen chosen;
    for (DifferenceShape* zone : side.differences) {
        if (zone->finded) continue;
        const Seen seen = SalienceOf(side, zone->id);
        // The strict comparison keeps the earlier zone on equal scores. target_ stays null when
        // everything is found, and StepHuman then does nothing.
        if (!target_ || seen.score > chosen.score) {
            target_ = zone;
            chosen = seen;
        }
    }
    if (!target_) return;
    const double pace = HumanPace(policy_);
    const double mean = VisualSearch::MeanSeconds(chosen.score, chosen.clutter);
    // Search times scatter log-normally around the mean.
    constexpr double kSpread = 0.5;
    // A log-normal's average is exp(mu + spread² / 2), so taking off half the squared spread
    // (0.125) makes the draws average `mean` itself. For a mean of 10 seconds the median is about
    // 8.8, with a long tail above. The mean must be above zero for the logarithm.
    std::lognormal_distribution<double> draw(std::log(mean) - kSpread * kSpread / 2, kSpread);
    // The pace scales this draw and the extra time below alike: 60 to 150 seconds become 138 to
    // 345 for humanSlow and 24 to 60 for humanFast.
    wait_ = draw(rng_) * pace;
    // Now and then a faint one is overlooked: the search goes on far longer.
    if (std::uniform_real_distribution<double>(0, 1)(rng_) <
        VisualSearch::OverlookChance(chosen.score, chosen.clutter))
        wait_ += std::uniform_real_distribution<double>(60, 150)(rng_) * pace;
    targetClutter_ = chosen.clutter;
    searching_ = 0;
    glance_ = 0;
}

void PlayerSimulation::StepHuman(GameSide& side, double dt) {
    bool current = false;
    // Compares addresses only. The side's list can have changed since the search was planned, so
    // target_ must be known to be in it before `finded` is read; the order of the tests in the
    // next condition keeps that rule.
    for (DifferenceShape* zone : side.differences) current = current || zone == target_;
    if (!target_ || !current || target_->finded) PlanSearch(side);
    if (!target_) return;
    wait_ -= dt;
    searching_ += dt;
    glance_ += dt;
    // Every glance of a long search may end in a wrong tap, the likelier the
    // busier the picture: hard and cluttered pictures cost misses.
    constexpr double kGlanceSeconds = 2.5;
    // Glances count only while search time remains, so the frame that ends the search makes the
    // find instead. A 6 second search has two, near 2.5 and 5 seconds.
    if (glance_ >= kGlanceSeconds && wait_ > 0) {
        glance_ = 0;
        if (std::uniform_real_distribution<double>(0, 1)(rng_) <
            VisualSearch::MissChance(targetClutter_))
            TapAwayFromZones(side);
        return;
    }
    if (wait_ > 0) return;
    const Vec3 at = target_->GetView()->WorldPosition();
    ScriptedInput::TapWorld({at.x, at.y});
    counters_.finds += 1;
    counters_.searchSeconds += searching_;
    // Makes the next step plan a new search. Should the tap not have marked the difference as
    // found, it is a candidate again.
    target_ = nullptr;
}

}  // namespace twinsight
