#pragma once

#include <cairo.h>

#include <string>

namespace twinsight::studio {

// EmojiPainter draws the 20 chat emojis from the system's colour emoji font
// (Noto Color Emoji). Where the font is missing it says so once and the
// caller falls back to the kit's own painted faces.
class EmojiPainter {
  public:
    static constexpr int kCount = 20;
    // Draws emoji `id` (1 … 20) centred in a w × h box; false when the
    // font is not available.
    static bool Paint(cairo_t* cr, int w, int h, int id);
    // Where the font was looked for, for messages.
    static const char* FontPath();
};

}  // namespace twinsight::studio
