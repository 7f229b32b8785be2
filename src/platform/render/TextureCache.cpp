#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/services/Log.h"
#include "platform/engine/Resources.h"

namespace twinsight {

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
    for (auto& [path, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
    textures_.clear();
}

SDL_Texture* TextureCache::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    std::string file;
    std::error_code ec;
    if (std::filesystem::path(path).is_absolute()) {
        if (std::filesystem::is_regular_file(path, ec)) file = path;
    } else if (auto found = Resources::Main().Find(path, {".png", ".jpg", ".jpeg", ""})) {
        file = found->string();
    }
    SDL_Texture* tex = nullptr;
    if (file.empty()) {
        Log::Warn("Sprite not found: " + path + " (looked for " +
                        Resources::Main().Describe(path, {".png", ".jpg"}) + ")");
    } else {
        tex = IMG_LoadTexture(renderer_, file.c_str());
        if (!tex) Log::Error("Sprite " + file + " could not be read: " + IMG_GetError());
        else SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    textures_[path] = tex;
    return tex;
}

bool TextureCache::Size(const std::string& path, int& w, int& h) {
    w = h = 0;
    SDL_Texture* tex = Get(path);
    return tex && SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0;
}

}  // namespace twinsight
