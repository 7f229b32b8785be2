/*
 * Draws a chat emoji as text in a colour font through cairo and FreeType. Paint asks Face for the
 * shared font face, turns the 1-based id into its UTF-8 string and centres the glyph's ink in the
 * box. Face loads the font on first use and keeps the result for the rest of the run, so a failed
 * load makes later Paint calls return false as well.
 */
#include "EmojiPainter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace twinsight::studio {

namespace {

// The chat's emojis in button order (UTF-8).
const char* const kEmojis[EmojiPainter::kCount] = {
    "\xF0\x9F\x98\x80",         "\xF0\x9F\x98\x82", "\xF0\x9F\x98\x8D", "\xF0\x9F\x98\x8E",
    "\xF0\x9F\x98\x89",         "\xF0\x9F\x98\xAE", "\xF0\x9F\x98\xA2", "\xF0\x9F\x98\xA1",
    "\xF0\x9F\xA4\x94",         "\xF0\x9F\x98\xB4", "\xF0\x9F\x91\x8D", "\xF0\x9F\x91\x8F",
    "\xF0\x9F\x99\x8C",         "\xF0\x9F\x92\xAA", "\xF0\x9F\x94\xA5", "\xE2\xAD\x90",
    "\xE2\x9D\xA4\xEF\xB8\x8F", "\xF0\x9F\x8E\x89", "\xF0\x9F\x8D\x80", "\xF0\x9F\x91\x8B"};

// call_once makes concurrent first callers wait for a single load. A failure leaves the face null
// and is not retried, so its message is printed once.
cairo_font_face_t* Face() {
    static std::once_flag once;
    static cairo_font_face_t* face = nullptr;
    std::call_once(once, [] {
        std::error_code ec;
        if (!std::filesystem::exists(EmojiPainter::FontPath(), ec)) {
            std::fprintf(
                stderr, "twinsight-studio: no emoji font at %s; painting the chat emojis instead\n",
                EmojiPainter::FontPath());
            return;
        }
        // Kept for the whole run: cairo holds on to the FreeType face.
        static FT_Library library = nullptr;
        FT_Face ft = nullptr;
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, EmojiPainter::FontPath(), 0, &ft) != 0) {
            std::fprintf(stderr, "twinsight-studio: cannot load the emoji font %s\n",
                         EmojiPainter::FontPath());
            return;
        }
        face = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_COLOR);
    });
    return face;
}

}  // namespace

const char* EmojiPainter::FontPath() {
    return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}

bool EmojiPainter::Paint(cairo_t* cr, int w, int h, int id) {
    cairo_font_face_t* face = Face();
    if (!face || id < 1 || id > kCount) return false;
    const char* text = kEmojis[id - 1];
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    // The font size is three quarters of the box height, so the width plays no part in the scale.
    cairo_set_font_size(cr, h * 0.75);
    cairo_text_extents_t ex;
    cairo_text_extents(cr, text, &ex);
    // The bearings are the offset from the text origin to the ink. With w 100, ink width 80 and
    // x_bearing 5 the origin is 50 - 40 - 5 = 5, so the ink runs from 10 to 90.
    cairo_move_to(cr, w * 0.5 - ex.width * 0.5 - ex.x_bearing,
                  h * 0.5 - ex.height * 0.5 - ex.y_bearing);
    cairo_show_text(cr, text);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS && ex.width > 0;
    cairo_restore(cr);
    return ok;
}

}  // namespace twinsight::studio
