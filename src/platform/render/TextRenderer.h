#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/render/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;

namespace twinsight {

class Text;

// Paints a Text component, laid out by TextLayout (rich-text runs, word
// wrap inside its width, alignment, outline), from cached glyphs into a
// texture of its own that is kept until the text, its look or its size on screen
// changes. A changed text is painted again into the same texture when it
// fits, so texts that change every frame (timers, counters) allocate
// nothing once their characters have been seen.
class TextRenderer {
  public:
    struct Block {
        SDL_Texture* texture = nullptr;  // may be larger than the block
        int width = 0;                   // pixels used, from the top left
        int height = 0;
    };

    explicit TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The rendered block of `text` at `pixelsPerUnit` for a box `boxWidth`
    // pixels wide; an empty block for an empty text.
    Block Render(const Text& text, float pixelsPerUnit, int boxWidth);
    // Drops blocks not used for a while (call once per frame).
    void EndFrame();
    size_t CachedCount() const { return cache_.size(); }

  private:
    struct Entry {
        std::uint64_t revision = 0;
        std::string text;
        std::string font;
        int pixelSize = 0;
        int boxWidth = 0;
        Color color;
        int align = 0;
        bool wrap = true;
        bool rich = true;
        int outline = 0;
        Block block;
        int textureW = 0, textureH = 0;
        long lastUsed = 0;
    };
    // Paints `word` with its top left at (x, y) of the scratch surface.
    void Paint(TTF_Font* font, std::string_view word, int x, int y, const Color& color);
    bool Build(const Text& text, Entry& e);

    SDL_Renderer* renderer_;
    TextLayout layout_;
    std::unordered_map<const Text*, Entry> cache_;
    std::vector<std::uint8_t> coverage_;  // of the word being painted
    SDL_Surface* scratch_ = nullptr;
    long frame_ = 0;
};

}  // namespace twinsight
