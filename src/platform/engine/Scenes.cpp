#include "platform/engine/Scenes.h"

#include <functional>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Routines.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
std::unique_ptr<View> MakeRoot(const char* name) {
    auto root = std::make_unique<View>(name);
    root->SetRootSize(Screen::Main().CanvasSize());
    return root;
}
}  // namespace

Scenes& Scenes::Main() {
    static Scenes instance;
    return instance;
}

Scenes::Scenes() : root_(MakeRoot("Scene")), persistent_(MakeRoot("Persistent")) {
    // Views call these services as they go; made first, they are destroyed
    // after the scene at exit.
    Tweens::Main();
    Routines::Main();
    Input::Main();
    FrameLoop::Main();
}

void Scenes::RegisterBuilder(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

void Scenes::Load(const std::string& name) {
    pending_ = name;
}

void Scenes::KeepSurvivors() {
    // A survivor may sit anywhere in the scene (a template's objects are all
    // below its root); it moves to the persistent root with its subtree.
    std::vector<View*> survivors;
    std::function<void(View*)> collect = [&](View* view) {
        for (size_t i = 0; i < view->ChildCount(); ++i) {
            View* child = view->Child(i);
            if (child->SurvivesSceneLoad()) {
                survivors.push_back(child);
            } else {
                collect(child);
            }
        }
    };
    collect(root_.get());
    for (View* survivor : survivors)
        persistent_->AddChild(survivor->Parent()->DetachChild(survivor));
}

bool Scenes::LoadNow(const std::string& name) {
    auto builder = builders_.find(name);
    std::unique_ptr<View> fromTemplate;
    if (builder == builders_.end()) {
        fromTemplate = Templates::Main().Instantiate("Prefabs/Scenes/" + name, nullptr, false);
        if (!fromTemplate) {
            Log::Error("Scene \"" + name +
                       "\" not found: no builder and no template at Prefabs/Scenes/" + name);
            return false;
        }
    }
    KeepSurvivors();
    // The new root is in place before the old scene goes, so code that runs
    // while it is torn down finds an (empty) scene rather than none.
    std::unique_ptr<View> old = std::move(root_);
    root_ = MakeRoot("Scene");
    old.reset();
    current_ = name;
    if (builder != builders_.end()) {
        builder->second(*root_);
    } else {
        // The template's root becomes the scene's single top-level object.
        View* top = root_->AddChild(std::move(fromTemplate));
        top->Rect().Stretch();
        top->Wake();
    }
    Log::Info("Scene loaded: " + name);
    return true;
}

View* Scenes::FindWithTag(const std::string& tag) {
    if (View* v = root_->FindWithTag(tag)) return v;
    return persistent_->FindWithTag(tag);
}

void Scenes::FitToScreen() {
    const auto size = Screen::Main().CanvasSize();
    root_->SetRootSize(size);
    persistent_->SetRootSize(size);
}

void Scenes::RunPendingLoad() {
    if (pending_.empty()) return;
    const std::string name = std::move(pending_);
    pending_.clear();
    LoadNow(name);
}

void Scenes::DestroyRoot(View* view) {
    // Roots are not destroyed through the queue; clearing empties them instead.
    std::unique_ptr<View> old;
    if (view == root_.get()) {
        old = std::move(root_);
        root_ = MakeRoot("Scene");
    } else if (view == persistent_.get()) {
        old = std::move(persistent_);
        persistent_ = MakeRoot("Persistent");
    }
}

void Scenes::Clear() {
    std::unique_ptr<View> oldRoot = std::move(root_);
    std::unique_ptr<View> oldPersistent = std::move(persistent_);
    root_ = MakeRoot("Scene");
    persistent_ = MakeRoot("Persistent");
    oldRoot.reset();
    oldPersistent.reset();
    current_.clear();
    pending_.clear();
}

}  // namespace twinsight
