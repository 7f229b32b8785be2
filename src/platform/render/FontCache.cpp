/*
 * Turns a font name, size, weight and outline into an open TTF_Font by way of two maps. fonts_
 * answers repeated requests; on a miss the name is settled to a face, files_ gives that face's
 * path, and FindFile searches the disk for paths not yet recorded. The cache owns the handles, so
 * callers must not close them.
 */
#include "platform/render/FontCache.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/services/Log.h"

namespace twinsight {

namespace {
const char* const kFontRoots[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
const char* const kFallback = "DejaVuSans";

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

FontCache::~FontCache() {
    Clear();
}

// Closes the handles Get gave out, so pointers kept by callers dangle afterwards. files_ stays,
// which spares reopened fonts the search.
void FontCache::Clear() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
}

std::string FontCache::FindFile(const std::string& name) {
    const std::string wanted = Lower(name);
    for (const char* root : kFontRoots) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(root, ec), end;
        // A missing root sets ec and skips the loop; the error_code overloads keep an unreadable
        // folder from throwing.
        for (; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const auto& p = it->path();
            const std::string ext = Lower(p.extension().string());
            if ((ext == ".ttf" || ext == ".otf") && Lower(p.stem().string()) == wanted)
                return p.string();
        }
    }
    return "";
}

TTF_Font* FontCache::Get(const std::string& name, int pixelSize, bool bold, int outline) {
    if (pixelSize < 1) pixelSize = 1;
    if (pixelSize > 512) pixelSize = 512;
    if (auto it = fonts_.find(std::make_tuple(std::string_view(name), pixelSize, bold, outline));
        it != fonts_.end())
        return it->second;
    const auto key = std::make_tuple(name, pixelSize, bold, outline);

    // Bold asked of a regular face: its bold sibling when installed.
    std::string face = name;
    bool synthBold = false;
    // "Quicksand-Regular" in bold gives the family "Quicksand" and tries "Quicksand-Bold"; if that
    // is absent, the face asked for is emboldened by style.
    if (bold && face.find("-Bold") == std::string::npos) {
        const std::string family = face.substr(0, face.find('-'));
        if (!FindFile(family + "-Bold").empty())
            face = family + "-Bold";
        else
            synthBold = true;
    }
    auto file = files_.find(face);
    if (file == files_.end()) {
        std::string path = FindFile(face);
        if (path.empty()) {
            Log::Warn("Font not found: " + face + " (looked for " + face +
                      ".ttf/.otf under /usr/share/fonts); using " + kFallback);
            path = FindFile(bold ? std::string(kFallback) + "-Bold" : kFallback);
        }
        file = files_.emplace(face, path).first;
    }
    TTF_Font* font = file->second.empty() ? nullptr : TTF_OpenFont(file->second.c_str(), pixelSize);
    if (!font && !file->second.empty())
        Log::Error("Font " + file->second + " could not be opened: " + TTF_GetError());
    if (font) {
        if (synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(font, outline);
    }
    // A null is stored too, so a font that failed is not tried again until Clear.
    fonts_[key] = font;
    return font;
}

}  // namespace twinsight
