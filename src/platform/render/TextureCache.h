#pragma once

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace twinsight {

// Textures of sprites by resource path ("Images/...", or a file path of the
// data folder), loaded through SDL2_image (PNG, JPEG). Pictures that arrive
// later, or change, are picked up: a missing picture is looked for again
// after half a second (and logged once), a loaded one whose file changed on
// disk (time or size) is read again within a second, and Drop (or
// Resources::MarkChanged) forgets one at once. A picture with no
// transparent pixel is marked opaque. The software renderer copies
// pictures at their size on screen from copies resampled from the file
// once per size (scaling every frame costs it more than the rest of the
// frame); a copy not drawn for two seconds is let go, and nothing else of
// the picture is kept besides its texture. A picture drawn tinted (a colour
// or an alpha below full) with the same tint two frames running gets a copy
// with the tint in its pixels: the software renderer blends a picture that
// carries its own alpha several times faster than one it has to tint.
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Texture* Get(const std::string& path);
    // Loads `path` ahead of its first draw when its file is there; says
    // nothing when it is not (Get will, if it is ever drawn).
    void Prefetch(const std::string& path);
    // Pixel size of a loaded texture (0 × 0 when missing).
    bool Size(const std::string& path, int& w, int& h);
    // Forgets the picture of `path` (and its resampled copy): the next Get
    // reads the file again.
    void Drop(const std::string& path);
    void Clear();
    // Pictures loaded now.
    size_t Count() const;
    // Whether a texture of this cache has no transparent pixel.
    bool IsOpaque(SDL_Texture* texture) const;
    // A texture of this cache resampled to w × h pixels (as the renderer's
    // own smooth scaling would), for renderers that scale slowly
    // (software); the texture itself when it has that size or cannot be.
    // `tinted` says whether `tint` is in the copy's pixels already (then it
    // is drawn untinted) or is still the renderer's to apply. A copy whose
    // pixels are largely clear (a frame, a border) lists the `pieces` that
    // hold everything not clear, to be copied alone; the list is good until
    // the next call.
    struct Copy {
        SDL_Texture* texture = nullptr;
        bool tinted = false;
        const std::vector<SDL_Rect>* pieces = nullptr;
    };
    Copy Scaled(SDL_Texture* texture, int w, int h, SDL_Color tint = kUntinted);
    static constexpr SDL_Color kUntinted{255, 255, 255, 255};
    // Frame bookkeeping: misses expire, changed files are noticed, pictures
    // the templates named are loaded.
    void EndFrame();

    static constexpr long kMissFrames = 30;
    static constexpr long kCheckFrames = 60;
    static constexpr long kSizedFrames = 120;
    // Sizes kept at once per picture (one drawn at more sizes swaps the
    // oldest).
    static constexpr size_t kSizesPerPicture = 4;

  private:
    struct Sized {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint32_t tint = kNoTint;
        long lastUsed = 0;
        std::vector<SDL_Rect> pieces;  // empty: copied whole
    };
    static constexpr std::uint32_t kNoTint = 0xFFFFFFFFu;
    // The tint last asked for at a size without a copy of its own, and in
    // which frame: asked again in the next frame, the tint is steady.
    struct TintSeen {
        int w = 0, h = 0;
        std::uint32_t tint = kNoTint;
        long frame = -2;
    };
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr: missing until retryFrame
        std::string file;
        long long stamp = 0;  // modification time in ns
        long long bytes = 0;
        long checkFrame = 0;  // next look at the file
        long retryFrame = 0;
        bool opaque = false;
        std::vector<Sized> sized;  // resampled copies, one per size (and tint) drawn lately
        TintSeen tintSeen;
    };
    void Load(const std::string& path, Entry& e);
    // Resampled (and tinted unless `tint` is kNoTint) from the file; no
    // texture when it cannot be.
    Sized Resample(const Entry& e, int w, int h, std::uint32_t tint) const;
    // Keeps `copy` among the entry's copies, in the place of the oldest when full.
    Sized& Keep(Entry& e, Sized&& copy);
    static void Release(Entry& e);

    SDL_Renderer* renderer_;
    std::map<std::string, Entry> entries_;
    std::map<SDL_Texture*, Entry*> byTexture_;
    std::map<std::string, bool> logged_;
    long frame_ = 0;
};

}  // namespace twinsight
