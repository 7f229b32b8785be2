#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"

namespace twinsight {

// The base of every popup (a component on the popup's root view). The
// popups manager sets onDestroiDelegate when it removes the popup; when the
// popup's view is destroyed the base marks it removed and calls the
// delegate, which re-sorts the popup layer. Popups read their payload in
// Init, which runs right after creation, before the popup is first shown.
class PopupBase : public Component {
  public:
    std::string TypeName() const override { return "PopupBase"; }

    // Set by PopupsManager::RemovePopup; run when the popup is destroyed.
    std::function<void()> onDestroiDelegate;
    // Set just before that delegate runs; a removed popup no longer counts
    // for the ordering of the layer.
    bool removed = false;

    // Receives the payload (an object of string keys, or null for none).
    virtual void Init(const nlohmann::json& data) { (void)data; }
    // Whether Escape presses the dialog's way out (KeyboardFocus); a dialog
    // whose only button does something other than close says no.
    virtual bool EscapeCloses() const { return true; }

  protected:
    // Dims the screen behind the dialog: the image on the popup's root, if
    // there is one, becomes black with alpha 0.95. Popups that override it
    // call it first.
    void Start() override;
    void OnDestroy() override;
};

}  // namespace twinsight
