#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/engine/Color.h"
#include "platform/render/FontCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace twinsight {

class Text;

// Lays out a Text component (rich-text runs, word wrap inside its width,
// alignment) and renders it with SDL2_ttf into a texture that is kept until
// the text, its look or its size on screen changes.
class TextRenderer {
  public:
    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0;  // pixels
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
        long lastUsed = 0;
    };
    Block Build(const Text& text, int pixelSize, int boxWidth, int outline);

    SDL_Renderer* renderer_;
    FontCache fonts_;
    std::unordered_map<const Text*, Entry> cache_;
    long frame_ = 0;
};

}  // namespace twinsight
