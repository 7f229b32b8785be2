#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "platform/engine/Resources.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
// Whether every pixel is fully opaque (pictures and photos usually are), so
// the picture can be copied without blending, which is far cheaper.
bool AllOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return opaque;
}
}  // namespace

TextureCache::~TextureCache() {
    Clear();
}

bool TextureCache::IsOpaque(SDL_Texture* texture) const {
    return opaque_.count(texture) > 0;
}

void TextureCache::Clear() {
    for (auto& [path, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
    textures_.clear();
    opaque_.clear();
    for (auto& [tex, surface] : sources_) SDL_FreeSurface(surface);
    sources_.clear();
    for (auto& [tex, sized] : sized_)
        if (sized.texture) SDL_DestroyTexture(sized.texture);
    sized_.clear();
}

SDL_Texture* TextureCache::Scaled(SDL_Texture* texture, int w, int h) {
    auto source = sources_.find(texture);
    if (source == sources_.end() || w <= 0 || h <= 0 || static_cast<long>(w) * h > 4096L * 4096L)
        return texture;
    if (source->second->w == w && source->second->h == h) return texture;
    Sized& sized = sized_[texture];
    if (sized.texture && sized.w == w && sized.h == h) return sized.texture;
    if (sized.texture) SDL_DestroyTexture(sized.texture);
    sized = Sized{};
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return texture;
    if (SDL_SoftStretchLinear(source->second, nullptr, dst, nullptr) == 0)
        sized = Sized{SDL_CreateTextureFromSurface(renderer_, dst), w, h};
    SDL_FreeSurface(dst);
    return sized.texture ? sized.texture : texture;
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
        SDL_Surface* surface = IMG_Load(file.c_str());
        if (surface) {
            tex = SDL_CreateTextureFromSurface(renderer_, surface);
            if (tex && AllOpaque(surface)) {
                opaque_.insert(tex);
                // Kept for sized copies (see Scaled).
                if (SDL_Surface* argb =
                        SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0))
                    sources_[tex] = argb;
            }
            SDL_FreeSurface(surface);
        }
        if (!tex)
            Log::Error("Sprite " + file + " could not be read: " + IMG_GetError());
        else
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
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
