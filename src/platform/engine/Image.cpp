/*
 * Reads the image's properties into its fields; a missing key keeps the present value, and the
 * first wrong one stops the reading.
 */
#include "platform/engine/Image.h"

#include "platform/engine/JsonProps.h"
#include "platform/engine/Resources.h"

namespace twinsight {

bool Image::Configure(const nlohmann::json& p, std::string& error) {
    // A negative value means that no alpha was given.
    float alpha = -1.0f;
    if (!JsonProps::Text(p, "sprite", sprite, error) ||
        !JsonProps::Colour(p, "color", color, error) ||
        !JsonProps::Number(p, "alpha", alpha, error) ||
        !JsonProps::Number(p, "cornerRadius", cornerRadius, error) ||
        !JsonProps::Number(p, "shadow", shadow, error) ||
        !JsonProps::Bool(p, "preserveAspect", preserveAspect, error) ||
        !JsonProps::Bool(p, "raycastTarget", raycastTarget, error) ||
        !JsonProps::Vector2(p, "spritePivot", spritePivot, error) ||
        !JsonProps::Number(p, "ringThickness", ringThickness, error) ||
        !JsonProps::Number(p, "ringStart", ringStart, error) ||
        !JsonProps::Number(p, "ringFill", ringFill, error))
        return false;
    // Applied after the colour, so "alpha" wins over the alpha in "color": "#FFFFFF80" with alpha
    // 1 ends up opaque.
    if (alpha >= 0.0f) color.a = alpha;
    Resources::Main().Expect(sprite);
    return true;
}

}  // namespace twinsight
