/*
 * Keeps the text of a one-line entry and the single focus shared by every field. Typed text is
 * filtered and then goes through SetText, which cuts it to the limit, redraws and tells the
 * listener; Backspace shortens the text itself but ends with the same redraw and call. Submit
 * gives up the focus and reports the final text.
 */
#include "platform/engine/InputField.h"

#include "platform/engine/Handle.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
// Across frames: the field's dialog may close with the field focused.
Handle<InputField>& FocusSlot() {
    static Handle<InputField> focused;
    return focused;
}

// Counts every byte except UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as 1.
size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `limit` code points of `s`.
std::string CutTo(const std::string& s, size_t limit) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the lead byte of the first character over the limit, so no character is
            // split.
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}
}  // namespace

InputField* InputField::Focused() {
    return FocusSlot().Get();
}

void InputField::Focus() {
    if (IsActiveAndEnabled()) FocusSlot() = this;
}

void InputField::Blur() {
    // Another field may have taken the focus since; it must keep it.
    if (FocusSlot() == this) FocusSlot().Reset();
}

void InputField::SetText(const std::string& text) {
    std::string next = characterLimit > 0 ? CutTo(text, static_cast<size_t>(characterLimit)) : text;
    if (next == text_) return;
    text_ = std::move(next);
    Show();
    if (changed_) changed_(text_);
}

void InputField::Type(const std::string& utf8) {
    // Control characters never become part of a name.
    std::string clean;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    if (characterLimit > 0 && CodePoints(text_) >= static_cast<size_t>(characterLimit)) return;
    // SetText cuts the overflow: with limit 5, "abcd" plus "xyz" becomes "abcdx".
    SetText(text_ + clean);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    std::string next = text_.substr(0, i);
    text_.swap(next);
    Show();
    if (changed_) changed_(text_);
}

void InputField::Submit() {
    // Blurs first, so a focus set by the listener is not lost.
    Blur();
    if (endEdit_) endEdit_(text_);
}

void InputField::Show() {
    View* v = GetView();
    View* target = v ? v->Find(textPath) : nullptr;
    if (Text* t = target ? target->GetComponent<Text>() : nullptr) {
        t->richText = false;  // what the player types is shown as typed
        t->SetText(text_.empty() ? placeholder : text_);
    }
}

bool InputField::Configure(const nlohmann::json& p, std::string& error) {
    std::string value;
    if (!JsonProps::Text(p, "text", value, error) ||
        !JsonProps::Text(p, "placeholder", placeholder, error) ||
        !JsonProps::Int(p, "characterLimit", characterLimit, error) ||
        !JsonProps::Text(p, "textView", textPath, error))
        return false;
    // Set directly, so the listener is not called; Awake shows the text.
    text_ = characterLimit > 0 ? CutTo(value, static_cast<size_t>(characterLimit)) : value;
    return true;
}

}  // namespace twinsight
