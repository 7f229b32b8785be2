#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Routines.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class View;
class FieldBinder;
struct PointerEvent;

// A piece of behaviour attached to a view. The engine calls Awake once when
// the component comes to life, OnEnable/OnDisable when it becomes active or
// inactive in the tree, Start before its first Update (and, for whatever
// exists when a frame begins, before that frame's input), Update once per frame
// while active, and OnDestroy when its view is destroyed; its timed routines
// are stopped then too. OnScreenResized runs in the layout phase after the
// screen changed size (also when the change is drawn before any frame ran).
// Screens, panels and popups are components.
class Component {
  public:
    virtual ~Component();
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    View* GetView() const { return view_; }
    // The name a template uses for this component type ("Image", "PopupShop").
    virtual std::string TypeName() const { return "Component"; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its view active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Template support: declares the fields a template binds to child paths
    // (see FieldBinder).
    virtual void Bind(FieldBinder&) {}

    // Pointer input. A view is hit when one of its components is a pointer
    // target (a button, a blocking image); the pointer then goes to the
    // nearest component on that view or its ancestors that handles pointers.
    // A press that starts dragging moves to the nearest ancestor that wants
    // drags (a scroll view), and the first handler sees an up outside.
    virtual bool IsPointerTarget() const { return false; }
    // Whether the view shows (and takes pointers for) its children only
    // inside its own rectangle: scroll views and masks.
    virtual bool ClipsChildren() const { return false; }
    virtual bool HandlesPointer() const { return false; }
    virtual bool WantsDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&, bool inside) { (void)inside; }
    // The mouse wheel turned `steps` (up is positive) over this view or one
    // below it, at a canvas point. The nearest component from the topmost
    // view under the pointer upwards that answers true takes it (a list
    // scrolls, the pictures zoom); one under a dialog never hears it.
    virtual bool OnPointerWheel(float steps, Vec2 canvas) {
        (void)steps;
        (void)canvas;
        return false;
    }

    // Template support: reads the component's own properties from its JSON
    // object in a template. Returns false with a message for a bad value.
    virtual bool Configure(const nlohmann::json& properties, std::string& error) {
        (void)properties;
        (void)error;
        return true;
    }

    // Runs `routine` owned by this component (stopped when it is destroyed).
    Routines::Id StartRoutine(Routine routine) {
        return Routines::Main().Start(this, std::move(routine));
    }
    void StopRoutine(Routines::Id id) { Routines::Main().Stop(id); }
    void StopAllRoutines() { Routines::Main().StopAll(this); }

  protected:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    // The screen has a new size (or shape): a component that arranges its
    // view by the screen's shape does it here, before the layout groups.
    // Doing it in Update only would leave a picture drawn right after the
    // change in the old arrangement. Awake components of active views only.
    virtual void OnScreenResized() {}

  private:
    friend class View;
    friend class FrameLoop;
    View* view_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

}  // namespace twinsight
