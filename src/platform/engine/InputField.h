#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class Text;

// A one-line text entry. A tap focuses it; typed text (from the keyboard
// through the platform layer, or from tests) is appended up to
// `characterLimit` characters (UTF-8 aware; 0 = no limit). It shows its text
// in the Text at `textPath`, or the placeholder while empty.
// Template properties: {"type": "InputField", "text": "", "placeholder":
// "", "characterLimit": 0, "textView": "Text"}.
class InputField : public Component {
  public:
    std::string TypeName() const override { return "InputField"; }

    std::string textPath = "Text";
    std::string placeholder;
    int characterLimit = 0;

    const std::string& GetText() const { return text_; }
    // Cut to the limit.
    void SetText(const std::string& text);
    void OnValueChanged(std::function<void(const std::string&)> listener) {
        changed_ = std::move(listener);
    }
    void OnEndEdit(std::function<void(const std::string&)> listener) {
        endEdit_ = std::move(listener);
    }

    bool IsFocused() const { return Focused() == this; }
    void Focus();
    void Blur();
    // Input to the focused field.
    static InputField* Focused();
    void Type(const std::string& utf8);
    void Backspace();
    void Submit();

    bool IsPointerTarget() const override { return true; }
    bool HandlesPointer() const override { return true; }
    void OnPointerUp(const PointerEvent&, bool inside) override {
        if (inside) Focus();
    }
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override { Show(); }
    void OnDisable() override { Blur(); }
    void OnDestroy() override { Blur(); }

  private:
    void Show();
    std::string text_;
    std::function<void(const std::string&)> changed_;
    std::function<void(const std::string&)> endEdit_;
};

}  // namespace twinsight
