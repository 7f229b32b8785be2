#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace twinsight {

class View;

// The loaded scene and the objects that survive scene loads. A scene is a
// view tree under one root, the canvas (sized to the screen every frame). A
// scene is built by a builder registered under its name (code-built scenes
// such as the demo) or else from the view template "Prefabs/Scenes/" + name;
// either way it brings its controller component. Loading destroys the old
// scene except the objects marked to survive (at any depth), which move to the
// persistent root.
class Scenes {
  public:
    using Builder = std::function<void(View& root)>;

    static Scenes& Main();

    View* Root() { return root_.get(); }
    View* PersistentRoot() { return persistent_.get(); }
    const std::string& CurrentName() const { return current_; }

    // Registers a code-built scene.
    void RegisterBuilder(const std::string& name, Builder builder);
    // Asks for `name` to be loaded in the destruction phase of this frame (so
    // the scene that asked finishes its frame first).
    void Load(const std::string& name);
    // Loads `name` now. Returns false (and keeps the current scene) when no
    // builder or template of that name exists.
    bool LoadNow(const std::string& name);
    bool HasPendingLoad() const { return !pending_.empty(); }

    // The first view tagged `tag` in the scene, then among the persistent
    // objects; nullptr when there is none.
    View* FindWithTag(const std::string& tag);

    // Frame loop support.
    void FitToScreen();
    void RunPendingLoad();
    void DestroyRoot(View* view);
    // Destroys everything (tests and shutdown).
    void Clear();

  private:
    Scenes();
    void KeepSurvivors();

    std::unique_ptr<View> root_;
    std::unique_ptr<View> persistent_;
    std::map<std::string, Builder> builders_;
    std::string current_;
    std::string pending_;
};

}  // namespace twinsight
