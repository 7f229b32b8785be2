/*
 * Colours a point of the unit square by projecting it onto the gradient's direction and mixing the
 * two end colours by the result.
 */
#include "platform/engine/Gradient.h"

#include <cmath>

#include "platform/engine/JsonProps.h"

namespace twinsight {

Color Gradient::At(float u, float v) const {
    const float r = angle * 3.14159265358979f / 180.0f;
    const float dx = std::cos(r), dy = std::sin(r);
    // Project onto the direction; the corners of the unit square span the range.
    const float p = (u - 0.5f) * dx + (v - 0.5f) * dy;
    // At 45 degrees half is about 0.707, so corner (0, 0) gives t 0 and corner (1, 1) gives t 1.
    const float half = 0.5f * (std::fabs(dx) + std::fabs(dy));
    const float t = half > 0 ? (p + half) / (2 * half) : 0.5f;
    return Color::Lerp(from, to, t);
}

bool Gradient::Configure(const nlohmann::json& p, std::string& error) {
    return JsonProps::Colour(p, "from", from, error) && JsonProps::Colour(p, "to", to, error) &&
           JsonProps::Number(p, "angle", angle, error) &&
           JsonProps::Number(p, "cornerRadius", cornerRadius, error);
}

}  // namespace twinsight
