#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace twinsight {

// A text drawn inside the view's rectangle with a font (a name such as
// "Comfortaa-Bold", "Quicksand-Bold", "Lobster"), a size in canvas units, a
// colour, an alignment and word wrapping; with richText on it reads the tags
// of RichText. An optional outline keeps light texts readable on bright art.
// Template properties: {"type": "Text", "text": "", "font":
// "Comfortaa-Bold", "fontSize": 32, "color": "#FFFFFF", "align": "left" |
// "center" | "right" (center), "valign": "top" | "middle" | "bottom"
// (middle), "wrap": true, "richText": true, "outline": 0, "outlineColor":
// "#00000059"}.
class Text : public Component {
  public:
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    std::string TypeName() const override { return "Text"; }

    const std::string& GetText() const { return text_; }
    // Copied into the text's own room, so a text that changes every frame
    // allocates nothing once that room is large enough.
    void SetText(std::string_view text) {
        if (text != text_) {
            text_.assign(text);
            ++revision_;
        }
    }
    // Bumped on every change, so the renderer knows when to lay out again.
    std::uint64_t Revision() const { return revision_; }

    std::string font = "Comfortaa-Bold";
    float fontSize = 32.0f;
    Color color{1, 1, 1, 1};
    Align align = Align::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = true;
    bool richText = true;
    float outline = 0.0f;  // canvas units, 0 = none
    Color outlineColor{0, 0, 0, 0.35f};

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  private:
    std::string text_;
    std::uint64_t revision_ = 1;
};

}  // namespace twinsight
