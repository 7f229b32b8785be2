/*
 * Runs the explorer's main loop and reports the outcome. The Explorer owns the player and the
 * checks and is also the driver both of them use, so frames requested by a step or by a check pass
 * through the same Frames method and reach the same counters. Each turn of the loop lets the
 * player take a step and then asks the checks in order; the first complaint ends the run. Doing
 * feeds the trail, the log and the checks before frames run, and AfterFrame follows each frame.
 * When the time is up, the checks get a last word through AtEnd before the coverage is printed.
 */
#include "app/ExploreRun.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/ExploreCheck.h"
#include "app/ExplorePlayer.h"
#include "app/ExploreTrail.h"
#include "app/LedgerCheck.h"
#include "app/PopupStackCheck.h"
#include "app/PressOwnerCheck.h"
#include "app/ReachMapCheck.h"
#include "app/TextFitCheck.h"
#include "core/Extensions.h"
#include "platform/cloud/DevSignInBrowser.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "platform/services/ResourcePaths.h"
#include "platform/services/UrlOpener.h"
#include "ui/PopupBase.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {

// Game time moves by this fixed amount per frame however long the frame really took, so timing
// inside the game does not depend on the machine's speed.
constexpr double kFrame = 1.0 / 60.0;
// How often the stuck check backs out to the map.
constexpr long kReachMapEvery = 60;

// The scenes the game has: its scene templates.
std::set<std::string> SceneNames() {
    std::set<std::string> names;
    for (const std::filesystem::path& root : ResourcePaths::Roots()) {
        std::error_code error;
        // With an error_code a root that lacks this folder yields an empty range instead of
        // throwing. The set counts a scene found under several roots once.
        for (const auto& entry :
             std::filesystem::directory_iterator(root / "Prefabs" / "Scenes", error))
            if (entry.path().extension() == ".json") names.insert(entry.path().stem().string());
    }
    return names;
}

class Explorer : public ExploreDriver {
  public:
    // Prepares the run but cannot refuse it: a wrong check id is kept in unknown_ for Run to
    // report. The seed goes both to the player and to the game's own random extensions.
    Explorer(const ExploreRun::Options& options, std::FILE* out)
        : options_(options), out_(out), player_(options.seed) {
        // The bots' pace and the opponents' chat repeat with the seed too.
        Extensions::Seed(options.seed);
        // Links (store page, support mail) open nothing; a social sign-in's
        // page is answered as a person in the browser would, choosing a test
        // identity of the development provider.
        UrlOpener::SetHandler([](const std::string& url) {
            Log::Info("explore: link " + url);
            if (url.find("/oidc/") == std::string::npos) return;
            // The page is answered on its own thread so that the frame loop keeps ticking
            // meanwhile. The address is captured by value because the handler's argument may be
            // gone by the time the thread reads it.
            std::thread([url] {
                std::string why;
                if (!DevSignInBrowser::Browse(url, 0, &why))
                    Log::Warn("explore: the sign-in page failed: " + why);
            }).detach();
        });
        // All checks are built first because an id can only be asked of an object. Those left out
        // are destroyed when this list goes out of scope; for LedgerCheck that also removes the
        // listener its constructor set.
        std::vector<std::unique_ptr<ExploreCheck>> all;
        all.push_back(std::make_unique<PopupStackCheck>());
        all.push_back(std::make_unique<LedgerCheck>());
        all.push_back(std::make_unique<PressOwnerCheck>());
        all.push_back(std::make_unique<TextFitCheck>());
        all.push_back(std::make_unique<ReachMapCheck>(kReachMapEvery));
        for (const std::string& id : options.without) {
            bool known = false;
            for (const auto& check : all) known = known || check->Id() == id;
            // With several unknown ids the last one is the one reported.
            if (!known) unknown_ = id;
        }
        for (auto& check : all) {
            bool left = false;
            for (const std::string& id : options.without) left = left || check->Id() == id;
            if (left)
                left_ += (left_.empty() ? "" : ", ") + check->Id();
            else
                checks_.push_back(std::move(check));
        }
    }
    // The handler is global to the process, so it must not outlive the run.
    ~Explorer() override { UrlOpener::SetHandler(nullptr); }

    // Returns 0, 1 or 2 as described for ExploreRun::Run. An unknown id returns before the trail
    // begins and before any frame runs.
    int Run() {
        if (!unknown_.empty()) {
            std::fprintf(
                out_, "explore: no check is called \"%s\" (popups, ledger, presses, texts, map)\n",
                unknown_.c_str());
            return 2;
        }
        ExploreTrail::Begin(options_.seed, options_.seconds, AppPaths::Root().string());
        std::fprintf(out_, "explore: %.0f s, seed %u%s%s\n", options_.seconds, options_.seed,
                     left_.empty() ? "" : ", left out: ", left_.c_str());
        std::fflush(out_);
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // The clock is read only between steps, so the last step finishes even past the limit.
        // Since the limit is wall time, the same seed may get through more or fewer steps on
        // another run.
        while (elapsed() < options_.seconds) {
            ExploreStep step;
            // Counted before the step runs, so trail lines and failure messages name the step in
            // progress.
            step.number = ++steps_;
            player_.Step(step, *this);
            for (const auto& check : checks_)
                if (std::optional<std::string> why = check->AfterStep(step, *this))
                    return Broke(*check, *why);
        }
        for (const auto& check : checks_)
            if (std::optional<std::string> why = check->AtEnd(*this)) return Broke(*check, *why);
        Report("explore: every check held");
        return 0;
    }

    // frames_ still holds the count before the step's frames: if it is 100 here, the first
    // AfterFrame that follows gets 101.
    void Doing(const ExploreStep& step) override {
        ExploreTrail::Add(step.number, step.text);
        Log::Info("explore step " + std::to_string(step.number) + ": " + step.text);
        for (const auto& check : checks_) check->Doing(step, frames_);
    }

    // A check that drives the game from AfterStep or AtEnd also lands here, so its own AfterFrame
    // is called while it is still inside that call.
    void Frames(int frames) override {
        for (int f = 0; f < frames; ++f) {
            FrameLoop::Main().Tick(kFrame);
            ++frames_;
            // Coverage is noted per frame rather than per step, so a dialog that opens and closes
            // within one step still counts.
            Note();
            for (const auto& check : checks_) check->AfterFrame(frames_);
            // Cloud answers arrive on the wall clock: a frame leaves them a
            // moment.
            std::this_thread::sleep_for(std::chrono::microseconds(1500));
        }
    }

    // Goes to the trail under the current step's number but, unlike Tap, is not announced to the
    // checks through Doing.
    void Key(const std::string& name) override {
        ExploreTrail::Add(steps_, "(check) key " + name);
        Input::Main().QueueKey(name);
        Frames(1);
    }

    // The view is looked up before the press is queued, and the checks hear of the press as a step
    // of its own with the current step's number. Press and release share one frame, like the
    // player's fast click.
    void Tap(Vec2 canvas) override {
        const View* hit = Input::HitView(canvas);
        ExploreStep press;
        press.number = steps_;
        press.text = "(check) press " + (hit ? hit->Path() : std::string("nothing"));
        press.press = canvas;
        press.pressTarget = hit ? hit->Path() : "";
        ExploreTrail::Add(steps_, press.text);
        for (const auto& check : checks_) check->Doing(press, frames_);
        const Vec2 pixel = Screen::Main().CanvasToPixel(canvas);
        Input::Main().QueuePixel(0, PointerEvent::Phase::Began, pixel);
        Input::Main().QueuePixel(0, PointerEvent::Phase::Ended, pixel);
        Frames(1);
    }

  private:
    // What the frame reached: its scene and the dialogs on its layer.
    void Note() {
        if (!Scenes::Main().CurrentName().empty()) scenes_.insert(Scenes::Main().CurrentName());
        View* layer = PopupsManager::Layer();
        if (!layer) return;
        // Only direct children of the layer that carry a PopupBase count as dialogs; other
        // children are ignored.
        for (size_t i = 0; i < layer->ChildCount(); ++i)
            if (layer->Child(i)->GetComponent<PopupBase>()) popups_.insert(layer->Child(i)->Name());
    }

    int Broke(const ExploreCheck& check, const std::string& why) {
        std::fprintf(out_, "explore: check %s (%s) broke at step %ld (seed %u): %s\n",
                     check.Id().c_str(), check.Name().c_str(), steps_, options_.seed, why.c_str());
        // The trail goes to standard error unbuffered, so this line is flushed first to come out
        // ahead of it when both streams share a terminal.
        std::fflush(out_);
        ExploreTrail::Print();
        Report("explore: stopped");
        return 1;
    }

    // Ends both good and broken runs, so the coverage and the look counts are printed either way.
    // A check that looked 0 times held without having tested anything.
    void Report(const char* headline) {
        const std::set<std::string> all = SceneNames();
        std::string scenes, popups, missing;
        for (const std::string& s : scenes_) scenes += " " + s;
        for (const std::string& p : popups_) popups += " " + p;
        // Walks the game's own list of types, so a popup that never opened is named as missing.
        for (int t = 0; t < PopupsManager::kTypeCount; ++t) {
            const std::string name = PopupsManager::Name(static_cast<PopupsManager::Type>(t));
            if (!popups_.count(name)) missing += " " + name;
        }
        std::fprintf(out_, "%s after %ld steps, %ld frames\n", headline, steps_, frames_);
        std::fprintf(out_, "coverage: scenes %zu/%zu:%s\n", scenes_.size(), all.size(),
                     scenes.c_str());
        std::fprintf(out_, "coverage: popup types %zu/%d:%s\n", popups_.size(),
                     PopupsManager::kTypeCount, popups.c_str());
        std::fprintf(out_, "coverage: popup types not reached:%s\n",
                     missing.empty() ? " none" : missing.c_str());
        for (const auto& check : checks_)
            std::fprintf(out_, "check %s (%s): looked %ld times\n", check->Id().c_str(),
                         check->Name().c_str(), check->Looked());
        std::fflush(out_);
    }

    ExploreRun::Options options_;
    std::FILE* out_;
    ExplorePlayer player_;
    std::vector<std::unique_ptr<ExploreCheck>> checks_;
    std::set<std::string> scenes_, popups_;
    std::string unknown_, left_;
    long steps_ = 0, frames_ = 0;
};

}  // namespace

int ExploreRun::Run(const Options& options, std::FILE* out) {
    // The temporary Explorer lives until Run has returned; its destructor then drops the URL
    // handler and the checks.
    return Explorer(options, out).Run();
}

}  // namespace twinsight
