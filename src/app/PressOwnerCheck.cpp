#include "app/PressOwnerCheck.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Payload.h"
#include "platform/engine/Input.h"
#include "platform/engine/View.h"
#include "play/GameSide.h"
#include "profile/User.h"

namespace twinsight {

namespace {
// A find or miss this many frames after a press, a release, a hint or a key
// may come from it (a tap on a zoomed picture counts a moment after its
// release, once no second tap followed; a hint finds half a second after
// its payment).
constexpr long kWindowFrames = 45;
constexpr size_t kKept = 32;

bool OnPicture(const View* view) {
    for (const View* v = view; v; v = v->Parent())
        if (v->GetComponent<GameSide>()) return true;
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
    subscriptions_.emplace_back(events, EventsManager::USER_USE_BOOSTER, [this](const Payload* p) {
        if (p && p->GetString("booster").value_or("") == "hint")
            Remember(frame_ + 1, true, "a hint");
    });
}

void PressOwnerCheck::Remember(long frame, bool mayFind, std::string what) {
    inputs_.push_back({frame, mayFind, std::move(what), step_});
    if (inputs_.size() > kKept) inputs_.pop_front();
}

void PressOwnerCheck::Doing(const ExploreStep& step, long frame) {
    frame_ = frame;
    step_ = std::to_string(step.number) + " " + step.text;
    if (!step.key.empty()) Remember(frame + 1, true, "the key " + step.key);
}

void PressOwnerCheck::Counted(const char* what) {
    if (!broken_) heard_.emplace_back(what);
}

void PressOwnerCheck::AfterFrame(long frame) {
    frame_ = frame;
    for (const PointerEvent& e : Input::Main().Touches()) {
        if (e.phase != PointerEvent::Phase::Began && e.phase != PointerEvent::Phase::Ended)
            continue;
        const View* target = e.target.Get();
        const char* phase = e.phase == PointerEvent::Phase::Began ? "a press" : "a release";
        if (target)
            Remember(frame, OnPicture(target), std::string(phase) + " on " + target->Path());
        else if (e.overUI)
            Remember(frame, false, std::string(phase) + " on a view gone in that frame");
        else
            // Where nothing takes pointers the pictures read raw touches.
            Remember(frame, true, std::string(phase) + " on nothing");
    }
    std::vector<std::string> heard;
    heard.swap(heard_);
    for (const std::string& what : heard) Judge(what);
}

void PressOwnerCheck::Judge(const std::string& what) {
    if (broken_) return;
    CountLook();
    const Source* latest = nullptr;
    for (const Source& input : inputs_) {
        if (input.frame < frame_ - kWindowFrames) continue;
        if (input.mayFind) return;  // a press on a picture, a hint or a key made it
        latest = &input;
    }
    if (!latest) return;
    broken_ = what + " on the pictures came from " + latest->what + " (step " + latest->step + ")";
}

std::optional<std::string> PressOwnerCheck::AfterStep(const ExploreStep&, ExploreDriver&) {
    return broken_;
}

}  // namespace twinsight
