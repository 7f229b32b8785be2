/*
 * Ties a component's routines to its lifetime and turns changes of its enabled flag into paired
 * OnEnable and OnDisable calls.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Input.h"
#include "platform/engine/View.h"

namespace twinsight {

Component::~Component() {
    Routines::Main().StopAll(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && view_ && view_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so a change before Awake or under an inactive view makes no
    // callback here.
    if (!awake_ || !view_ || !view_->ActiveInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

}  // namespace twinsight
