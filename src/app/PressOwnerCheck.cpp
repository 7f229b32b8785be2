#include "app/PressOwnerCheck.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Payload.h"
#include "platform/engine/Input.h"
#include "platform/engine/View.h"
#include "play/BoosterView.h"
#include "play/GameSide.h"
#include "profile/User.h"

namespace twinsight {

namespace {
// A press this many frames before a find or miss may have made it (a tap
// on a zoomed picture counts once no second tap followed).
constexpr long kWindowFrames = 45;
constexpr size_t kKept = 16;

// Whether a press there may find: on a picture (also where nothing takes
// pointers: the pictures read raw touches), or on a booster (a hint finds a
// difference for the player).
bool MayFind(Vec2 canvas) {
    const View* hit = Input::HitView(canvas);
    if (!hit) return true;
    for (const View* v = hit; v; v = v->Parent())
        if (v->GetComponent<GameSide>() || v->GetComponent<BoosterView>()) return true;
    return false;
}
}  // namespace

PressOwnerCheck::PressOwnerCheck() {
    EventsManager& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::MISS_DIFFERENCE,
                                [this](const Payload*) { Counted("a miss"); });
    subscriptions_.emplace_back(events, EventsManager::FIND_DIFFERENCE, [this](const Payload* p) {
        const App& app = App::Instance();
        if (p && app.user && p->GetString("uuid").value_or("") == app.user->uuid) Counted("a find");
    });
}

void PressOwnerCheck::Doing(const ExploreStep& step, long frame) {
    frame_ = frame;
    if (!step.press) return;
    presses_.push_back({frame, MayFind(*step.press), step.pressTarget,
                        std::to_string(step.number) + " " + step.text});
    if (presses_.size() > kKept) presses_.pop_front();
}

void PressOwnerCheck::Counted(const char* what) {
    if (broken_) return;
    CountLook();
    const Press* latest = nullptr;
    for (const Press& press : presses_) {
        if (press.frame < frame_ - kWindowFrames) continue;
        if (press.mayFind) return;  // a press on a picture or a booster made it
        latest = &press;
    }
    // Keys and boosters find too; only a press elsewhere is a leak.
    if (!latest) return;
    broken_ =
        std::string(what) + " on the pictures came from a press on " +
        (latest->target.empty() ? std::string("nothing that takes presses") : latest->target) +
        " (step " + latest->step + ")";
}

std::optional<std::string> PressOwnerCheck::AfterStep(const ExploreStep&, ExploreDriver&) {
    return broken_;
}

}  // namespace twinsight
