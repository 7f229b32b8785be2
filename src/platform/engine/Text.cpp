/*
 * Sets up a text component from its template properties, taking the string itself last, through
 * SetText, once every other property has been accepted.
 */
#include "platform/engine/Text.h"

#include "platform/engine/JsonProps.h"

namespace twinsight {

// Fields are passed to the readers directly, so a false return can leave the font or colour
// changed while the text and its revision stay as they were.
bool Text::Configure(const nlohmann::json& p, std::string& error) {
    std::string value = text_;
    std::string alignText, valignText;
    if (!JsonProps::Text(p, "text", value, error) || !JsonProps::Text(p, "font", font, error) ||
        !JsonProps::Number(p, "fontSize", fontSize, error) ||
        !JsonProps::Colour(p, "color", color, error) || !JsonProps::Bool(p, "wrap", wrap, error) ||
        !JsonProps::Bool(p, "richText", richText, error) ||
        !JsonProps::Number(p, "outline", outline, error) ||
        !JsonProps::Colour(p, "outlineColor", outlineColor, error) ||
        !JsonProps::Text(p, "align", alignText, error) ||
        !JsonProps::Text(p, "valign", valignText, error))
        return false;
    // An empty alignText keeps the current alignment. The comparison is case-sensitive, so "Left"
    // is an error.
    if (alignText == "left")
        align = Align::Left;
    else if (alignText == "right")
        align = Align::Right;
    else if (alignText == "center" || alignText.empty())
        align = alignText.empty() ? align : Align::Center;
    else {
        error = "align must be left, center or right";
        return false;
    }
    if (valignText == "top")
        valign = VAlign::Top;
    else if (valignText == "bottom")
        valign = VAlign::Bottom;
    else if (valignText == "middle" || valignText.empty())
        valign = valignText.empty() ? valign : VAlign::Middle;
    else {
        error = "valign must be top, middle or bottom";
        return false;
    }
    // SetText compares first, so configuring the same string again does not bump the revision.
    SetText(value);
    return true;
}

}  // namespace twinsight
