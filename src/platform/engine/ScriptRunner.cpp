/*
 * Turns a JSON list of steps into Step values and plays them against the running game. Load reads
 * a file and passes it to Parse. Run then takes the steps in order, queues input for them,
 * advances the game through the caller's frame hook and stops at the first step that fails. A
 * press looks its view up by name, asks Pressable whether a tap would reach it, and looks again
 * after each frame until it does or patience runs out. Queued input needs a frame after it, so the
 * input steps end by running one.
 */
#include "platform/engine/ScriptRunner.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/Button.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
using Kind = ScriptRunner::Step::Kind;

// A name without a slash is compared with the view's own name, one with a slash with its whole
// path or a tail of it. The tail must begin right after a slash: "Panel/Play" matches
// "Demo/Panel/Play" but not "Demo/BigPanel/Play".
bool Matches(const View& view, const std::string& name) {
    if (name.find('/') == std::string::npos) return view.Name() == name;
    const std::string path = view.Path();
    // The strict size test keeps the index of the character before the tail from wrapping below
    // zero.
    return path == name || (path.size() > name.size() &&
                            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                            path[path.size() - name.size() - 1] == '/');
}

// Views named `name`, topmost first: the reverse of the drawing order
// (children over their parent, later siblings over earlier ones).
void Collect(View* view, const std::string& name, std::vector<View*>& out) {
    // Counts an unsigned index down to 0 without wrapping; the children go in before their parent
    // because they lie over it.
    for (size_t i = view->ChildCount(); i-- > 0;) Collect(view->Child(i), name, out);
    if (view->Parent() && Matches(*view, name)) out.push_back(view);
}

// Whether `view` could take a tap now, or why not.
bool Pressable(const View& view, std::string& why) {
    // The first check that fails gives the reason, and `why` is written only when the result is
    // false.
    if (!view.ActiveInHierarchy()) {
        why = "it is not active";
        return false;
    }
    if (view.HiddenInHierarchy()) {
        why = "it is hidden (a popup waiting under another)";
        return false;
    }
    if (GroupAlpha::Effective(&view) <= 0.0f) {
        why = "it is faded out";
        return false;
    }
    // A view without a Button passes here; whether it takes taps is left to the hit test below.
    if (const Button* button = view.GetComponent<Button>();
        button && (!button->interactable || !button->Enabled())) {
        why = "its button is not interactable";
        return false;
    }
    // The canvas origin is the centre, so half the size is the limit on each side: on a 1334 × 750
    // screen a centre at x = 667 passes and 668 does not. A view partly off screen still counts
    // while its centre is on it.
    const Vec2 centre = ScriptRunner::CentreOf(view);
    const Vec2 half = Screen::Main().CanvasSize() * 0.5f;
    if (std::fabs(centre.x) > half.x || std::fabs(centre.y) > half.y) {
        why = "it is off screen";
        return false;
    }
    // The hit may be a view inside this one, so a button whose centre is taken by its own child
    // can still be pressed.
    const View* hit = Input::HitView(centre);
    if (!hit || !hit->IsInside(&view)) {
        why = hit ? "it is covered by " + hit->Path() : "nothing there takes a tap";
        return false;
    }
    return true;
}

// Only queues the two events, press before release and for the same pointer; the caller must run a
// frame for them to take effect.
void TapCanvas(Vec2 canvas) {
    const Vec2 pixel = Screen::Main().CanvasToPixel(canvas);
    Input::Main().QueuePixel(1, PointerEvent::Phase::Began, pixel);
    Input::Main().QueuePixel(1, PointerEvent::Phase::Ended, pixel);
}

// A stream drops trailing zeros, so 10.0 reads "10 s" where std::to_string would give "10.000000".
std::string Seconds(double s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

// Runs frames and keeps them from running ahead of the wall clock.
class Pacer {
  public:
    // The clock starts here, so one pacer must serve a whole run.
    explicit Pacer(const ScriptRunner::Hooks& hooks)
        : hooks_(hooks), start_(std::chrono::steady_clock::now()) {}
    bool Frame() {
        if (!hooks_.frame(ScriptRunner::kFrameSeconds)) return false;
        ++frames_;
        if (hooks_.realTime) {
            // The due time comes from the start and the total frame count, not from the previous
            // frame, so delays and rounding do not add up: frame 90 is due 1.5 s after the start.
            const auto due =
                start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(frames_ * ScriptRunner::kFrameSeconds));
            Dispatcher::Main().RunUntil(due);
        }
        return true;
    }

  private:
    // A reference: the hooks must outlive the pacer.
    const ScriptRunner::Hooks& hooks_;
    std::chrono::steady_clock::time_point start_;
    long frames_ = 0;
};
}  // namespace

// An empty list is valid and gives no steps. On failure `steps` still holds those read before the
// bad one, so use it only when the result is true.
bool ScriptRunner::Parse(const nlohmann::json& script, std::vector<Step>& steps,
                         std::string& error) {
    steps.clear();
    if (!script.is_array()) {
        error = "a script is a JSON list of steps";
        return false;
    }
    for (size_t i = 0; i < script.size(); ++i) {
        const nlohmann::json& item = script[i];
        const std::string where = "step " + std::to_string(i + 1) + " " + item.dump();
        if (!item.is_object() || item.size() != 1) {
            error = where + ": a step is an object with one key";
            return false;
        }
        // Named, not bound: lambdas capture no structured bindings in older compilers.
        const auto member = item.items().begin();
        const std::string key = member.key();
        const nlohmann::json& value = member.value();
        Step step;
        step.source = item.dump();
        // Shared by the four kinds that carry a text: it either fills in the step or sets `error`.
        auto text = [&](Kind kind) {
            if (!value.is_string() || value.get<std::string>().empty()) {
                error = where + ": \"" + key + "\" needs a text";
                return false;
            }
            step.kind = kind;
            step.text = value.get<std::string>();
            return true;
        };
        if (key == "press") {
            if (!text(Kind::Press)) return false;
        } else if (key == "key") {
            if (!text(Kind::Key)) return false;
        } else if (key == "until") {
            if (!text(Kind::Until)) return false;
        } else if (key == "screenshot") {
            if (!text(Kind::Screenshot)) return false;
        } else if (key == "tap") {
            // The size is tested before the elements are read, since indexing past the end of a
            // const array is undefined.
            if (!value.is_array() || value.size() != 2 || !value[0].is_number() ||
                !value[1].is_number()) {
                error = where + ": \"tap\" needs [x, y] in canvas units";
                return false;
            }
            step.kind = Kind::Tap;
            step.point = {value[0].get<float>(), value[1].get<float>()};
        } else if (key == "wait") {
            // The upper limit of 3600 s comes to 216000 frames.
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 3600) {
                error = where + ": \"wait\" needs seconds from 0 to 3600";
                return false;
            }
            step.kind = Kind::Wait;
            step.seconds = value.get<double>();
        } else {
            error =
                where + ": unknown step \"" + key + "\" (press, tap, key, wait, until, screenshot)";
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

bool ScriptRunner::Load(const std::filesystem::path& file, std::vector<Step>& steps,
                        std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return false;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    const nlohmann::json script = nlohmann::json::parse(in, nullptr, false);
    if (script.is_discarded()) {
        error = "the script " + file.string() + " is not valid JSON";
        return false;
    }
    if (!Parse(script, steps, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

// Persistent views come first, so they count as lying above the scene's.
std::vector<View*> ScriptRunner::FindAll(const std::string& name) {
    std::vector<View*> views;
    Scenes& scenes = Scenes::Main();
    Collect(scenes.PersistentRoot(), name, views);
    Collect(scenes.Root(), name, views);
    return views;
}

// Takes the topmost candidate that passes, so a covered view does not stop another of the same
// name from being pressed. `why` may be null and is left alone on success.
View* ScriptRunner::FindPressable(const std::string& name, std::string* why) {
    const std::vector<View*> candidates = FindAll(name);
    std::string reason = "there is no view named \"" + name + "\"";
    for (View* view : candidates) {
        std::string notNow;
        if (Pressable(*view, notNow)) return view;
        // The first (topmost) candidate's reason is the telling one.
        if (view == candidates.front()) reason = "\"" + view->Path() + "\": " + notNow;
    }
    if (why) *why = reason;
    return nullptr;
}

// The middle of the rectangle, which need not be the pivot: a local rectangle from (0, -40) to
// (200, 0) gives (100, -20) before the transform to the canvas.
Vec2 ScriptRunner::CentreOf(const View& view) {
    return view.LocalToCanvas().Apply((view.RectMin() + view.RectMax()) * 0.5f);
}

namespace {
// Views that take pointers, topmost first (as Collect orders them).
void CollectTargets(View* view, std::vector<View*>& out) {
    // Ends the walk for the whole subtree, since nothing below an inactive or hidden view can be
    // pressed.
    if (!view->ActiveSelf() || view->HiddenSelf()) return;
    for (size_t i = view->ChildCount(); i-- > 0;) CollectTargets(view->Child(i), out);
    if (!view->Parent()) return;
    for (size_t i = 0; i < view->ComponentCount(); ++i) {
        const Component* c = view->ComponentAt(i);
        // One such component is enough; returning here keeps a view with several from being listed
        // twice.
        if (c->IsPointerTarget() && c->HandlesPointer() && c->IsActiveAndEnabled()) {
            out.push_back(view);
            return;
        }
    }
}
}  // namespace

// Gathers the pointer targets first, so the fuller check with its hit test runs only on those. The
// reasons for refusal are dropped.
std::vector<View*> ScriptRunner::Pressables() {
    std::vector<View*> targets;
    Scenes& scenes = Scenes::Main();
    CollectTargets(scenes.PersistentRoot(), targets);
    CollectTargets(scenes.Root(), targets);
    std::vector<View*> pressable;
    std::string notNow;
    for (View* view : targets)
        if (Pressable(*view, notNow)) pressable.push_back(view);
    return pressable;
}

bool ScriptRunner::Run(const std::vector<Step>& steps, const Hooks& hooks, std::string& failure) {
    Pacer pacer(hooks);
    const auto closed = [&failure](size_t i, const Step& s) {
        failure = "step " + std::to_string(i + 1) + " " + s.source + ": the game was closed";
        return false;
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const auto fail = [&](const std::string& message) {
            failure = "step " + std::to_string(i + 1) + " " + step.source + ": " + message;
            return false;
        };
        switch (step.kind) {
            case Kind::Press: {
                std::string why;
                View* target = FindPressable(step.text, &why);
                // The first look comes before any frame, so a view already there is tapped without
                // waiting. Patience is counted in game time, about 600 frames.
                for (double waited = 0; !target && waited < kPressPatience;
                     waited += kFrameSeconds) {
                    if (!pacer.Frame()) return closed(i, step);
                    // Looked up afresh after each frame, because the frame may have destroyed or
                    // covered views.
                    target = FindPressable(step.text, &why);
                }
                if (!target)
                    return fail("no visible, enabled view within " + Seconds(kPressPatience) +
                                " (" + why + ")");
                TapCanvas(CentreOf(*target));
                if (!pacer.Frame()) return closed(i, step);
                break;
            }
            case Kind::Tap:
                TapCanvas(step.point);
                if (!pacer.Frame()) return closed(i, step);
                break;
            case Kind::Key:
                Input::Main().QueueKey(step.text);
                if (!pacer.Frame()) return closed(i, step);
                break;
            case Kind::Wait: {
                // Rounds to whole frames: 1.5 s gives 90, and 0.005 s gives none.
                const long frames = std::lround(step.seconds / kFrameSeconds);
                for (long f = 0; f < frames; ++f)
                    if (!pacer.Frame()) return closed(i, step);
                break;
            }
            case Kind::Until: {
                Scenes& scenes = Scenes::Main();
                const auto there = [&] {
                    // A pending load means the current scene is about to be replaced, so its name
                    // alone does not count as having arrived.
                    return scenes.CurrentName() == step.text && !scenes.HasPendingLoad();
                };
                for (double waited = 0; !there() && waited < kUntilPatience;
                     waited += kFrameSeconds)
                    if (!pacer.Frame()) return closed(i, step);
                if (!there())
                    return fail("the scene is still \"" + scenes.CurrentName() + "\" after " +
                                Seconds(kUntilPatience));
                break;
            }
            case Kind::Screenshot:
                // Runs no frame, so game time stands still. A missing hook fails the step, as
                // calling an empty std::function would throw.
                if (!hooks.screenshot || !hooks.screenshot(step.text))
                    return fail("no picture could be saved to " + step.text);
                break;
        }
    }
    return true;
}

}  // namespace twinsight
