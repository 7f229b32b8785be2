#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/engine/Affine.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"

namespace twinsight {

// A node of the scene tree: a name, a tag, an active flag, children in
// sibling order, a rect transform and components. A view owns its children
// and components. Views are removed with View::Destroy, which queues them
// for the destruction phase of the frame so that nothing in the middle of a
// frame is pulled away from under the code that is running.
class View {
  public:
    explicit View(std::string name = "View");
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    RectTransform& Rect() { return rect_; }
    const RectTransform& Rect() const { return rect_; }

    // --- tree ---
    View* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    View* Child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // Creates a child at the end of the sibling order.
    View* CreateChild(std::string name);
    // Adopts `child` as the last child, keeping its local layout. Returns it.
    View* AddChild(std::unique_ptr<View> child);
    // Moves this view under `parent` (last sibling). With worldPositionStays the
    // local position is changed so that the pivot stays where it was on screen.
    void SetParent(View* parent, bool worldPositionStays = false);
    // Takes a child out of the tree without destroying it.
    std::unique_ptr<View> DetachChild(View* child);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() {
        SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0));
    }
    // A descendant by path of names separated by "/" ("Panel/Title"); "" is
    // this view. nullptr when a step is missing.
    View* Find(std::string_view path) const;
    // The first descendant (depth first, this view included) with `name`.
    View* FindDeep(std::string_view name);
    // The first view with `tag` in this subtree (this view included).
    View* FindWithTag(std::string_view tag);
    // The path of names from the root's child down to this view.
    std::string Path() const;

    // --- activity ---
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // A hidden view keeps running (updates, routines, tweens) but neither it
    // nor anything below it is drawn or takes the pointer: popups waiting
    // under a newer one.
    bool HiddenSelf() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    // Hidden itself or below a hidden view.
    bool HiddenInHierarchy() const;
    // This view is `ancestor` or lies somewhere below it; false for null.
    bool IsInside(const View* ancestor) const;

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), true);
        return raw;
    }
    // Adds a component without waking it (templates wake the whole tree once
    // its fields are bound). Returns it.
    Component* AddComponentAsleep(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->GetComponentsInChildren<T>(out);
    }
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const {
        return i < components_.size() ? components_[i].get() : nullptr;
    }
    // Runs Awake (and OnEnable where active) on every component of the
    // subtree that has not been woken yet.
    void Wake();

    // --- space ---
    // This view's rectangle in its own space (the pivot is the origin).
    Vec2 RectMin() const;
    Vec2 RectMax() const;
    Vec2 Size() const;
    // Local space → parent space.
    Affine LocalToParent() const;
    // Local space → canvas space (the scene root's space).
    Affine LocalToCanvas() const;
    // The pivot in world units (see Space), with the local depth as z.
    Vec3 WorldPosition() const;
    // Moves the pivot to a world position (z becomes the local depth).
    void SetWorldPosition(Vec3 world);
    // Whether a canvas point lies inside this view's (rotated, scaled) rectangle.
    bool ContainsCanvasPoint(Vec2 canvas) const;

    // --- lifetime ---
    // Queues the view for destruction after `delaySeconds` of game time
    // (0: in the destruction phase of this frame).
    static void Destroy(View* view, double delaySeconds = 0.0);
    // Objects marked so stay when another scene is loaded.
    void DontDestroyOnLoad();
    bool SurvivesSceneLoad() const { return survivesLoad_; }

    // The size used for the scene root (the canvas), in canvas units.
    void SetRootSize(Vec2 size) { rootSize_ = size; }

    // Expires when this view's teardown begins (its components' OnDestroy,
    // right before it is freed); what keeps the view across frames holds it
    // through a Handle (platform/engine/Handle.h).
    Lifetime::Token Watch() const { return lifetime_.Watch(); }

  private:
    friend class FrameLoop;
    friend class Scenes;
    void Attach(std::unique_ptr<Component> component, bool wake);
    void PropagateActive(bool nowActive);
    // Calls OnDisable/OnDestroy on every component of the subtree, children first.
    void TearDown();

    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool hidden_ = false;
    bool survivesLoad_ = false;
    bool tornDown_ = false;
    Lifetime lifetime_;
    RectTransform rect_;
    Vec2 rootSize_{0, 0};
    View* parent_ = nullptr;
    std::vector<std::unique_ptr<View>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace twinsight
