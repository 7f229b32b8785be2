/*
 * Reads hex colour text by folding the digits into one 32-bit value and splitting it into
 * channels; a wrong length or a single bad digit rejects the whole text.
 */
#include "platform/engine/Color.h"

namespace twinsight {

std::optional<Color> Color::FromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Six digits fill only the low 24 bits, so Rgb unpacks them and supplies alpha 1.
    if (text.size() == 6) return Rgb(value);
    return Color{((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f,
                 ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
}

}  // namespace twinsight
