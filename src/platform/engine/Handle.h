#pragma once

#include <type_traits>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class View;

// The life of a view: a token that expires when the view is torn down on
// its way out (see Handle).
Lifetime::Token WatchView(const View* view);

// A pointer to a view, or to a component on one, that reads null once the
// view is destroyed. Whatever keeps a view across frames (the keyboard's
// focus, a pressed handler, a tutorial's lit copy, a flight's destination, a
// button a popup remembers) keeps it in a Handle: a closing popup destroys
// its whole subtree at the end of a frame, and a plain pointer taken before
// would then point at freed memory. A component lives and dies with its
// view, so the view's life answers for its components too. A pointer to a
// view of one's own subtree (a bound field) dies with its holder and needs
// no handle.
template <class T>
class Handle {
    // Views are mostly incomplete where handles are declared: the view test
    // comes first, so that the component test is only made for components.
    static constexpr bool kView = std::is_same_v<std::remove_const_t<T>, View>;
    static_assert(std::disjunction_v<std::is_same<std::remove_const_t<T>, View>,
                                     std::is_base_of<Component, T>>,
                  "a handle holds a view or a component");

  public:
    Handle() = default;
    Handle(T* target) : target_(target), life_(WatchView(ViewOf(target))) {}  // NOLINT

    // The view or component, or null once its view is gone (or never set).
    T* Get() const { return life_.Expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

  private:
    static const View* ViewOf(T* target) {
        if constexpr (kView)
            return target;
        else
            return target ? target->GetView() : nullptr;
    }

    T* target_ = nullptr;
    Lifetime::Token life_;
};

}  // namespace twinsight
