/*
 * A plain value type of four floats, built from packed or textual hex and turned back into bytes
 * for output.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace twinsight {

// A colour with components from 0 to 1 (alpha 1 = opaque).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    bool operator==(const Color&) const = default;
    // Does not clamp t: going from 0 to 1 with t 1.5 gives 1.5, which stays out of range until
    // Byte clamps it.
    static Color Lerp(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    // "#RRGGBB" or "#RRGGBBAA" (the "#" is optional); nullopt for anything else.
    static std::optional<Color> FromHex(std::string_view text);
    // Bits above the low 24 are ignored; alpha comes only from the second argument.
    static Color Rgb(std::uint32_t rgb, float alpha = 1.0f) {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f,
                alpha};
    }
    std::uint8_t R8() const { return Byte(r); }
    std::uint8_t G8() const { return Byte(g); }
    std::uint8_t B8() const { return Byte(b); }
    std::uint8_t A8() const { return Byte(a); }

  private:
    static std::uint8_t Byte(float v) {
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        // Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    }
};

}  // namespace twinsight
