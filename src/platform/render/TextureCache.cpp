/*
 * Turns resource paths into SDL textures and hands out copies of them fitted to a size and, when
 * it holds steady, a tint. Get is the way in: it finds or creates the path's entry, rereads a
 * changed file and leaves the reading to Load. byTexture_ leads from a texture back to its entry,
 * so Scaled and IsOpaque need only the texture; a texture must leave that map before it is
 * destroyed. EndFrame advances frame_, the clock that retries, file checks and the ageing of
 * copies are measured by, so it has to run once per frame.
 */
#include "platform/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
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
    // A failed conversion answers "not opaque", which costs only speed, while a wrong "opaque"
    // would lose the transparency.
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

// The parts of an ARGB surface that hold every pixel not fully clear, as
// bands of rows and runs of columns; none when they would leave out less
// than a quarter of it (copying it whole is then as cheap).
std::vector<SDL_Rect> DrawnPieces(SDL_Surface* s) {
    // For a 200 × 200 frame with a 4 pixel border, the first band gives 200 × 32, the next five
    // merge into two sides of 4 × 160, and the last gives 200 × 8. That is 9280 of 40000 pixels,
    // so the pieces are kept.
    constexpr int kBand = 32, kGap = 32;
    std::vector<SDL_Rect> pieces;
    std::vector<bool> used(static_cast<size_t>(s->w));
    long area = 0;
    for (int y0 = 0; y0 < s->h; y0 += kBand) {
        const int y1 = std::min(s->h, y0 + kBand);
        std::fill(used.begin(), used.end(), false);
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                              y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if (row[x] >> 24) used[static_cast<size_t>(x)] = true;
        }
        for (int x = 0; x < s->w;) {
            if (!used[static_cast<size_t>(x)]) {
                ++x;
                continue;
            }
            // A run of used columns, gaps narrower than kGap bridged.
            int end = x + 1, last = x;
            // With the last used column at 10, the scan looks as far as 42: a used column there
            // joins the run, while one at 43, after 32 clear columns, starts a new piece.
            for (; end < s->w && end - last <= kGap; ++end)
                if (used[static_cast<size_t>(end)]) last = end;
            const SDL_Rect piece{x, y0, last + 1 - x, y1 - y0};
            // The same columns as the band above: one piece taller.
            auto above = std::find_if(pieces.begin(), pieces.end(), [&](const SDL_Rect& p) {
                // The last condition demands that the piece ends right where this band begins, so
                // pieces are not joined across a band that lacked those columns.
                return p.x == piece.x && p.w == piece.w && p.y + p.h == y0;
            });
            if (above != pieces.end())
                above->h += piece.h;
            else
                pieces.push_back(piece);
            area += static_cast<long>(piece.w) * piece.h;
            x = last + 1;
        }
    }
    // An empty list means "copy whole" to the user of the copy, so clearing it is enough to give
    // up on pieces.
    if (area * 4 > static_cast<long>(s->w) * s->h * 3) pieces.clear();
    return pieces;
}

// The file's modification time and size; false when it is not there.
bool Stamp(const std::string& file, long long& stamp, long long& bytes) {
    struct stat st {};
    // A directory or other non-regular file counts as not there.
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    bytes = static_cast<long long>(st.st_size);
    return true;
}
}  // namespace

TextureCache::~TextureCache() {
    Clear();
}

// Destroys the entry's textures but leaves byTexture_ alone: the caller removes the key, which it
// can only read from e.texture beforehand. The entry is left empty, ready for Load to fill again.
void TextureCache::Release(Entry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    for (const Sized& s : e.sized) SDL_DestroyTexture(s.texture);
    e.texture = nullptr;
    e.sized.clear();
}

// logged_ survives, so a path already reported as missing is not reported again after a Clear.
void TextureCache::Clear() {
    for (auto& [path, e] : entries_) Release(e);
    entries_.clear();
    byTexture_.clear();
}

size_t TextureCache::Count() const {
    size_t n = 0;
    // Missing pictures have entries too, with a null texture, so the size of the map would count
    // too many.
    for (const auto& [path, e] : entries_) n += e.texture ? 1 : 0;
    return n;
}

bool TextureCache::IsOpaque(SDL_Texture* texture) const {
    auto it = byTexture_.find(texture);
    return it != byTexture_.end() && it->second->opaque;
}

// The entry goes with its retryFrame, so even a picture lately found missing is looked for at the
// next Get.
void TextureCache::Drop(const std::string& path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return;
    if (it->second.texture) byTexture_.erase(it->second.texture);
    Release(it->second);
    entries_.erase(it);
}

TextureCache::Copy TextureCache::Scaled(SDL_Texture* texture, int w, int h, SDL_Color tint) {
    auto found = byTexture_.find(texture);
    // The limit is on the area, 16777216 pixels: 8192 × 2048 still passes. A texture from
    // elsewhere has no entry, hence no file to resample, and comes back as it is.
    if (found == byTexture_.end() || w <= 0 || h <= 0 || static_cast<long>(w) * h > 4096L * 4096L)
        return {texture, false};
    Entry& e = *found->second;
    // Packed as alpha, red, green, blue, so that full white at full alpha equals kNoTint and
    // follows the untinted path.
    const std::uint32_t wanted = (static_cast<std::uint32_t>(tint.a) << 24) |
                                 (static_cast<std::uint32_t>(tint.r) << 16) |
                                 (static_cast<std::uint32_t>(tint.g) << 8) | tint.b;
    Sized* plain = nullptr;
    for (Sized& s : e.sized) {
        if (s.w != w || s.h != h) continue;
        if (s.tint == wanted) {
            s.lastUsed = frame_;
            return {s.texture, wanted != kNoTint, &s.pieces};
        }
        if (s.tint == kNoTint) plain = &s;
    }
    // A tint asked for in two frames running is steady and gets a copy of
    // its own; until then (a fade changes it every frame) the renderer
    // tints the plain copy.
    TintSeen& seen = e.tintSeen;
    // A tint first seen in frame 10 is noted and baked when asked for in frame 11. A second
    // request within frame 10 does not count, since the note must be from the frame before.
    const bool bake = wanted != kNoTint && seen.w == w && seen.h == h && seen.tint == wanted &&
                      seen.frame == frame_ - 1;
    if (wanted != kNoTint && !bake) seen = TintSeen{w, h, wanted, frame_};
    if (!bake && plain) {
        plain->lastUsed = frame_;
        return {plain->texture, false, &plain->pieces};
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // At its own size the texture serves as its own plain copy; a baked tint needs new pixels even
    // then.
    if (!bake && tw == w && th == h) return {texture, false};
    Sized copy = Resample(e, w, h, bake ? wanted : kNoTint);
    // The false tells the caller that the tint is still to be applied.
    if (!copy.texture) return {texture, false};
    copy.lastUsed = frame_;
    Sized& kept = Keep(e, std::move(copy));
    return {kept.texture, bake, &kept.pieces};
}

TextureCache::Sized TextureCache::Resample(const Entry& e, int w, int h, std::uint32_t tint) const {
    Sized made{nullptr, w, h, tint, 0, {}};
    // From the file, which is all the picture keeps besides its texture.
    SDL_Surface* loaded = IMG_Load(e.file.c_str());
    SDL_Surface* source =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    // A null texture in the result is how failure is told to Scaled.
    if (!source) return made;
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool drawn = false;
    if (dst && source->w == w && source->h == h) {
        // Without this the blit would blend the pixels into the empty surface instead of copying
        // colour and alpha unchanged.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        drawn = SDL_BlitSurface(source, nullptr, dst, nullptr) == 0;
    } else if (dst) {
        drawn = SDL_SoftStretchLinear(source, nullptr, dst, nullptr) == 0;
    }
    if (drawn && tint != kNoTint) {
        // Each channel times the tint's, rounded as the renderer's own
        // tinting rounds.
        const Uint32 ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF,
                     tb = tint & 0xFF;
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
            for (int x = 0; x < w; ++x) {
                const Uint32 p = row[x];
                // A channel of 200 under a tint of 128 becomes 200 * 128 / 255 = 100, rounded
                // down. Alpha is scaled the same way, which is how a fade ends up in the pixels.
                row[x] = ((p >> 24) * ta / 255) << 24 | (((p >> 16) & 0xFF) * tr / 255) << 16 |
                         (((p >> 8) & 0xFF) * tg / 255) << 8 | (p & 0xFF) * tb / 255;
            }
        }
    }
    if (drawn) {
        // Streaming: the software renderer then lets an opaque copy's pixels
        // be read back for a straight copy.
        made.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, w, h);
        if (made.texture &&
            SDL_UpdateTexture(made.texture, nullptr, dst->pixels, dst->pitch) != 0) {
            SDL_DestroyTexture(made.texture);
            made.texture = SDL_CreateTextureFromSurface(renderer_, dst);
        }
        // An opaque picture has no clear pixels to leave out, so the scan is spared.
        if (!e.opaque) made.pieces = DrawnPieces(dst);
    }
    if (dst) SDL_FreeSurface(dst);
    SDL_FreeSurface(source);
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    return made;
}

// Takes over the copy's texture. The reference returned points into e.sized, so it holds only
// until that vector next changes.
TextureCache::Sized& TextureCache::Keep(Entry& e, Sized&& copy) {
    if (e.sized.size() < kSizesPerPicture) {
        if (e.sized.empty()) e.sized.reserve(kSizesPerPicture);
        e.sized.push_back(std::move(copy));
        return e.sized.back();
    }
    auto oldest =
        std::min_element(e.sized.begin(), e.sized.end(),
                         [](const Sized& a, const Sized& b) { return a.lastUsed < b.lastUsed; });
    // Sized does not free its texture itself, so overwriting the slot first would leak it.
    SDL_DestroyTexture(oldest->texture);
    *oldest = std::move(copy);
    return *oldest;
}

// Expects an entry without a texture, as Get ensures. Failure leaves the texture null and sets
// retryFrame, which keeps Get from searching the disk in every frame.
void TextureCache::Load(const std::string& path, Entry& e) {
    e.file.clear();
    std::error_code ec;
    if (std::filesystem::path(path).is_absolute()) {
        if (std::filesystem::is_regular_file(path, ec)) e.file = path;
    } else if (auto found = Resources::Main().Find(path, {".png", ".jpg", ".jpeg", ""})) {
        e.file = found->string();
    }
    // The stamp is taken before the picture is read: a file replaced in between then differs from
    // it at the next check and is read again.
    if (e.file.empty() || !Stamp(e.file, e.stamp, e.bytes)) {
        if (!logged_[path])
            Log::Warn("Sprite not found: " + path + " (looked for " +
                      Resources::Main().Describe(path, {".png", ".jpg"}) + ")");
        logged_[path] = true;
        e.retryFrame = frame_ + kMissFrames;
        return;
    }
    SDL_Surface* surface = IMG_Load(e.file.c_str());
    if (surface) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        e.opaque = e.texture && AllOpaque(surface);
        SDL_FreeSurface(surface);
    }
    if (!e.texture) {
        if (!logged_[path])
            Log::Error("Sprite " + e.file + " could not be read: " + IMG_GetError());
        logged_[path] = true;
        e.retryFrame = frame_ + kMissFrames;
        return;
    }
    // After a success, a later failure of the same path is news and is logged again.
    logged_.erase(path);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    e.checkFrame = frame_ + kCheckFrames;
    // The address stays good because std::map does not move its elements when others are added or
    // erased.
    byTexture_[e.texture] = &e;
}

// The pointer returned is owned by the cache and may be destroyed by a later Get of the same path,
// a Drop, a Clear or EndFrame, so ask again each frame rather than keep it.
SDL_Texture* TextureCache::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = entries_.find(path);
    if (it == entries_.end()) it = entries_.emplace(path, Entry{}).first;
    Entry& e = it->second;
    if (e.texture && frame_ >= e.checkFrame) {
        // Every kCheckFrames frames: a file replaced on disk is read again.
        long long stamp = 0, bytes = 0;
        e.checkFrame = frame_ + kCheckFrames;
        // A picture loaded in frame 100 is compared at the first Get from frame 160 on. A file
        // that has vanished counts as changed, so its picture is let go too.
        if (!Stamp(e.file, stamp, bytes) || stamp != e.stamp || bytes != e.bytes) {
            byTexture_.erase(e.texture);
            Release(e);
            // Lets the line below load the new file within this same call.
            e.retryFrame = 0;
        }
    }
    if (!e.texture && frame_ >= e.retryFrame) Load(path, e);
    return e.texture;
}

// Finding the file first avoids both the warning and the entry a miss would leave behind. A path
// that has an entry, even a missing one, is left to Get and its retry time.
void TextureCache::Prefetch(const std::string& path) {
    if (entries_.count(path) || std::filesystem::path(path).is_absolute() ||
        !Resources::Main().Find(path, {".png", ".jpg", ".jpeg", ""}))
        return;
    Get(path);
}

bool TextureCache::Size(const std::string& path, int& w, int& h) {
    w = h = 0;
    SDL_Texture* tex = Get(path);
    return tex && SDL_QueryTexture(tex, nullptr, nullptr, &w, &h) == 0;
}

void TextureCache::EndFrame() {
    ++frame_;
    // Changed paths are dropped before expected ones are loaded, so a path in both lists ends up
    // freshly read instead of loaded and thrown away.
    for (const std::string& path : Resources::Main().TakeChanged()) Drop(path);
    for (const std::string& path : Resources::Main().TakeExpected()) Prefetch(path);
    if (frame_ % kCheckFrames != 0) return;
    // Sizes no longer drawn (a window that changed size, a finished zoom).
    for (auto& [path, e] : entries_)
        e.sized.erase(std::remove_if(e.sized.begin(), e.sized.end(),
                                     [this](const Sized& s) {
                                         // The sweep runs only every 60 frames, so an unused copy
                                         // goes 121 to 180 frames after its last use: one drawn in
                                         // frame 1 survives the sweep at 120 (119 frames) and goes
                                         // at 180. remove_if asks once per element, so each
                                         // texture is destroyed once.
                                         if (frame_ - s.lastUsed <= kSizedFrames) return false;
                                         SDL_DestroyTexture(s.texture);
                                         return true;
                                     }),
                      e.sized.end());
}

}  // namespace twinsight
