/*
 * Keeps a tree of owning nodes and answers questions about it by walking parent links: whether a
 * view is active, how large it is, where it lies on the canvas. Sizes and transforms are not
 * cached, so a change to an ancestor shows in the next query. Tree edits and SetActive compare the
 * effective active state before and after and pass only a real change to PropagateActive. Flags on
 * the components record which callbacks ran, so OnEnable and OnDisable alternate. Teardown
 * notifies the subtree before anything is freed.
 */
#include "platform/engine/View.h"

#include <algorithm>

#include "platform/engine/Dispatcher.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Tweens.h"

namespace twinsight {

View::View(std::string name) : name_(std::move(name)) {}

Lifetime::Token WatchView(const View* view) {
    return view ? view->Watch() : Lifetime::Token();
}

View::~View() {
    TearDown();
    // Children go first so that a parent's components still exist while the
    // children's OnDestroy runs.
    while (!children_.empty()) children_.pop_back();
    components_.clear();
    // Tweens keep a plain pointer to their view, so they must go before its memory does; coming
    // after the components also catches tweens started in OnDestroy.
    Tweens::Main().KillAll(this);
    FrameLoop::Main().ForgetView(this);
}

void View::TearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    // Handles read null from here on: the OnDestroy calls below may already
    // reach code that looks at what it kept.
    lifetime_.End();
    for (auto& child : children_) child->TearDown();
    for (auto& c : components_) {
        if (c->enabledCalled_) {
            // Cleared before the call, so a SetActive(false) made inside OnDisable cannot trigger
            // OnDisable again.
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        // A component that never woke gets no OnDestroy, so OnDestroy can count on Awake having
        // been called.
        if (c->awake_) c->OnDestroy();
        Routines::Main().StopAll(c.get());
    }
}

View* View::CreateChild(std::string name) {
    TS_ASSERT_UI_THREAD();
    return AddChild(std::make_unique<View>(std::move(name)));
}

View* View::AddChild(std::unique_ptr<View> child) {
    TS_ASSERT_UI_THREAD();
    if (!child) return nullptr;
    // Read while the child has no parent, so it reflects the child's own flag alone. An active
    // child put under an inactive parent is disabled; under an active one nothing is sent, and
    // sleeping components stay asleep until Wake.
    const bool wasActive = child->ActiveInHierarchy();
    View* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    const bool nowActive = raw->ActiveInHierarchy();
    if (wasActive != nowActive) raw->PropagateActive(nowActive);
    return raw;
}

std::unique_ptr<View> View::DetachChild(View* child) {
    TS_ASSERT_UI_THREAD();
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<View>& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Must be read before the parent link is cut. Once detached the view is its own root, so an
    // active view taken from an inactive parent becomes active here.
    const bool wasActive = child->ActiveInHierarchy();
    std::unique_ptr<View> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    if (wasActive != owned->ActiveInHierarchy()) owned->PropagateActive(owned->ActiveInHierarchy());
    return owned;
}

void View::SetParent(View* parent, bool worldPositionStays) {
    TS_ASSERT_UI_THREAD();
    // A root belongs to whoever created it, so only views already in a tree move.
    if (!parent || !parent_ || parent == this) return;
    for (View* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const Vec2 canvasPivot = LocalToCanvas().Apply({0, 0});
    parent->AddChild(parent_->DetachChild(this));
    if (worldPositionStays) {
        const Vec2 target = parent->LocalToCanvas().Inverse().Apply(canvasPivot);
        // The pivot's place in the parent moves one to one with localPosition, so adding the
        // difference lands it on target: here 50 and target 30 shift x by -20. Rotation and scale
        // are left as they are.
        const Vec2 here = LocalToParent().Apply({0, 0});
        rect_.localPosition.x += target.x - here.x;
        rect_.localPosition.y += target.y - here.y;
    }
}

int View::SiblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

void View::SetSiblingIndex(int index) {
    TS_ASSERT_UI_THREAD();
    if (!parent_) return;
    auto& list = parent_->children_;
    const int from = SiblingIndex();
    if (index < 0) index = 0;
    if (index >= static_cast<int>(list.size())) index = static_cast<int>(list.size()) - 1;
    if (index == from) return;
    std::unique_ptr<View> self = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index is the final position, counted after the removal: moving A to 2 in A B C D leaves
    // B C D, then gives B C A D.
    list.insert(list.begin() + index, std::move(self));
}

View* View::Find(std::string_view path) const {
    const View* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const View* next = nullptr;
        // Only the first child with the name is followed; a later sibling of the same name is not
        // tried if the rest of the path fails.
        for (auto& child : current->children_)
            if (child->name_ == step) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<View*>(current);
}

View* View::FindDeep(std::string_view name) {
    if (name_ == name) return this;
    for (auto& child : children_)
        if (View* v = child->FindDeep(name)) return v;
    return nullptr;
}

View* View::FindWithTag(std::string_view tag) {
    if (!tag.empty() && tag_ == tag) return this;
    for (auto& child : children_)
        if (View* v = child->FindWithTag(tag)) return v;
    return nullptr;
}

std::string View::Path() const {
    if (!parent_) return "";
    const std::string above = parent_->Path();
    return above.empty() ? name_ : above + "/" + name_;
}

bool View::ActiveInHierarchy() const {
    for (const View* v = this; v; v = v->parent_)
        if (!v->active_) return false;
    return true;
}

bool View::HiddenInHierarchy() const {
    for (const View* v = this; v; v = v->parent_)
        if (v->hidden_) return true;
    return false;
}

bool View::IsInside(const View* ancestor) const {
    for (const View* v = this; v && ancestor; v = v->parent_)
        if (v == ancestor) return true;
    return false;
}

void View::SetActive(bool active) {
    TS_ASSERT_UI_THREAD();
    if (active_ == active) return;
    // Below an inactive ancestor both readings are false, so only the flag changes and no callback
    // runs.
    const bool before = ActiveInHierarchy();
    active_ = active;
    const bool after = ActiveInHierarchy();
    if (before != after) PropagateActive(after);
}

void View::PropagateActive(bool nowActive) {
    for (auto& c : components_) {
        if (!c->awake_) {
            if (nowActive && !tornDown_) {
                c->awake_ = true;
                c->Awake();
            } else {
                continue;
            }
        }
        if (nowActive && c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        } else if (!nowActive && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    // A child whose own flag is off stays inactive whatever happens above it, so its subtree is
    // left out.
    for (auto& child : children_)
        if (child->active_) child->PropagateActive(nowActive);
}

void View::Attach(std::unique_ptr<Component> component, bool wake) {
    TS_ASSERT_UI_THREAD();
    Component* raw = component.get();
    raw->view_ = this;
    components_.push_back(std::move(component));
    if (!wake || tornDown_) return;
    // Components of inactive views wake when the view first becomes active.
    if (!ActiveInHierarchy()) return;
    raw->awake_ = true;
    raw->Awake();
    // Checked again after Awake, which may have disabled the component, deactivated the view or
    // already led to OnEnable.
    if (raw->enabled_ && !raw->enabledCalled_ && ActiveInHierarchy()) {
        raw->enabledCalled_ = true;
        raw->OnEnable();
    }
}

Component* View::AddComponentAsleep(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    if (raw) Attach(std::move(component), false);
    return raw;
}

void View::Wake() {
    TS_ASSERT_UI_THREAD();
    if (!ActiveInHierarchy()) return;
    // Index loops: Awake may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->awake_) continue;
        c->awake_ = true;
        c->Awake();
        if (c->enabled_ && !c->enabledCalled_ && ActiveInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Wake();
}

Vec2 View::Size() const {
    if (!parent_) {
        if (rootSize_.x > 0 || rootSize_.y > 0) return rootSize_;
        return rect_.offsetMax - rect_.offsetMin;
    }
    // Anchors are fractions of the parent's size, and offsets are added on top. With a parent 800
    // wide, anchors 0.25 and 0.75 and offsets 10 and -10, the edges are 210 and 590 and the width
    // is 380.
    const Vec2 parentSize = parent_->Size();
    const Vec2 lo{rect_.anchorMin.x * parentSize.x + rect_.offsetMin.x,
                  rect_.anchorMin.y * parentSize.y + rect_.offsetMin.y};
    const Vec2 hi{rect_.anchorMax.x * parentSize.x + rect_.offsetMax.x,
                  rect_.anchorMax.y * parentSize.y + rect_.offsetMax.y};
    return hi - lo;
}

Vec2 View::RectMin() const {
    const Vec2 s = Size();
    return {-rect_.pivot.x * s.x, -rect_.pivot.y * s.y};
}

Vec2 View::RectMax() const {
    const Vec2 s = Size();
    return {(1.0f - rect_.pivot.x) * s.x, (1.0f - rect_.pivot.y) * s.y};
}

Affine View::LocalToParent() const {
    Vec2 pivotInParent{0, 0};
    if (parent_) {
        const Vec2 parentSize = parent_->Size();
        // Parent space has its origin at the parent's pivot, hence the start from parentMin. With
        // parent width 800 and pivot 0.5, anchor 0.25 and offset 10 put the left edge at -400 +
        // 200 + 10 = -190; width 380 and pivot 0.5 then place this pivot at 0.
        const Vec2 parentMin = parent_->RectMin();
        const Vec2 lo{parentMin.x + rect_.anchorMin.x * parentSize.x + rect_.offsetMin.x,
                      parentMin.y + rect_.anchorMin.y * parentSize.y + rect_.offsetMin.y};
        const Vec2 s = Size();
        pivotInParent = {lo.x + rect_.pivot.x * s.x, lo.y + rect_.pivot.y * s.y};
    }
    pivotInParent.x += rect_.localPosition.x;
    pivotInParent.y += rect_.localPosition.y;
    // The rightmost factor applies first: scale, then rotate about the pivot, then move.
    return Affine::Translate(pivotInParent) * Affine::Rotate(rect_.localRotation) *
           Affine::Scale(rect_.localScale);
}

Affine View::LocalToCanvas() const {
    if (!parent_) return Affine{};  // the root is the canvas
    return parent_->LocalToCanvas() * LocalToParent();
}

Vec3 View::WorldPosition() const {
    const Vec2 w = Screen::CanvasToWorld(LocalToCanvas().Apply({0, 0}));
    return {w.x, w.y, rect_.localPosition.z};
}

void View::SetWorldPosition(Vec3 world) {
    const Vec2 canvas = Screen::WorldToCanvas(world.XY());
    const Vec2 target = parent_ ? parent_->LocalToCanvas().Inverse().Apply(canvas) : canvas;
    // localPosition is an offset from the anchored place, not a parent coordinate, so it is
    // corrected by the difference and not set to target.
    const Vec2 here = LocalToParent().Apply({0, 0});
    rect_.localPosition.x += target.x - here.x;
    rect_.localPosition.y += target.y - here.y;
    rect_.localPosition.z = world.z;
}

bool View::ContainsCanvasPoint(Vec2 canvas) const {
    // Mapping the point back into local space makes the rectangle axis-aligned, so rotation and
    // scale need no extra work; points on the edge count as inside.
    const Vec2 p = LocalToCanvas().Inverse().Apply(canvas);
    const Vec2 lo = RectMin(), hi = RectMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

void View::Destroy(View* view, double delaySeconds) {
    TS_ASSERT_UI_THREAD();
    if (view) FrameLoop::Main().QueueDestroy(view, delaySeconds);
}

void View::DontDestroyOnLoad() {
    TS_ASSERT_UI_THREAD();
    survivesLoad_ = true;
}

}  // namespace twinsight
