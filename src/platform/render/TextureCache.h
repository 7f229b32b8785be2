#pragma once

#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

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

private:
    SDL_Renderer* renderer_;
    std::map<std::string, SDL_Texture*> textures_;
};

}  // namespace twinsight
