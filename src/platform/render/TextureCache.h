#pragma once

#include <map>
#include <set>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace twinsight {

// Textures of sprites by resource path ("Images/...", or a file path of the
// data folder), loaded once through SDL2_image (PNG, JPEG). A missing or
// unreadable picture is logged once with its path and then drawn as nothing.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Texture* Get(const std::string& path);
    // Pixel size of a loaded texture (0 × 0 when missing).
    bool Size(const std::string& path, int& w, int& h);
    void Clear();
    size_t Count() const { return textures_.size(); }
    // Whether a texture of this cache has no transparent pixel.
    bool IsOpaque(SDL_Texture* texture) const;
    // An opaque texture resampled once to w × h pixels, for renderers that
    // scale slowly (software); the texture itself when it cannot be.
    SDL_Texture* Scaled(SDL_Texture* texture, int w, int h);

  private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
    std::set<SDL_Texture*> opaque_;
    std::map<SDL_Texture*, SDL_Surface*> sources_;
    struct Sized {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    std::map<SDL_Texture*, Sized> sized_;
};

}  // namespace twinsight
