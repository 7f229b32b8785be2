#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace twinsight {

// Glyphs rendered once per font (an open face at one pixel size, with or
// without outline) and character, as white pictures whose alpha is the
// glyph's coverage, with the advance that moves the pen. Texts are laid out
// and painted from these, so a text that changes every frame (a timer)
// costs no font rendering and no allocation once its characters were seen.
// When it holds more than kLimit glyphs it starts afresh.
class GlyphCache {
  public:
    struct Glyph {
        SDL_Surface* picture = nullptr;  // ARGB, white; nullptr for blanks
        int offsetX = 0;                 // where the picture starts, from the pen
        int advance = 0;
        // The covered part of the picture, in its pixels (empty for blanks).
        int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    };
    static constexpr size_t kLimit = 4096;

    GlyphCache() = default;
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    const Glyph& Get(TTF_Font* font, std::uint32_t codepoint);
    // The extra space between two characters of one font (kerning).
    static int Kerning(TTF_Font* font, std::uint32_t previous, std::uint32_t codepoint);
    void Clear();
    size_t Count() const { return glyphs_.size(); }

  private:
    struct Key {
        TTF_Font* font;
        std::uint32_t codepoint;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.font) ^
                   (static_cast<size_t>(k.codepoint) * 0x9E3779B1u);
        }
    };
    std::unordered_map<Key, Glyph, Hash> glyphs_;
};

}  // namespace twinsight
