#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// A horizontal slider: a value between minValue and maxValue shown by a
// fill (its right edge follows the value) and an optional handle; dragging
// sets the value when interactable. Listeners hear every change.
// Template properties: {"type": "Slider", "minValue": 0, "maxValue": 1,
// "value": 0, "interactable": false, "fill": "Fill", "handle": ""}.
class Slider : public Component {
  public:
    std::string TypeName() const override { return "Slider"; }

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool interactable = false;
    std::string fillPath = "Fill";  // child path of the fill view
    std::string handlePath;         // child path of the handle, optional

    float Value() const { return value_; }
    // Clamped to the range; listeners run when it changes.
    void SetValue(float value);
    float NormalizedValue() const;
    void OnValueChanged(std::function<void(float)> listener) { listener_ = std::move(listener); }

    bool IsPointerTarget() const override { return interactable; }
    bool HandlesPointer() const override { return interactable; }
    bool WantsDrag() const override { return interactable; }
    void OnPointerDown(const PointerEvent& e) override { Follow(e); }
    void OnPointerDrag(const PointerEvent& e) override { Follow(e); }
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override { Layout(); }

  private:
    void Follow(const PointerEvent& e);
    void Layout();
    float value_ = 0.0f;
    std::function<void(float)> listener_;
};

}  // namespace twinsight
