#pragma once

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace twinsight {

// Opens fonts by name ("Comfortaa-Bold", "Quicksand-Bold", "Lobster") and
// pixel size, found as files under the system font folders. A missing font
// is logged once with the path looked for, and DejaVu Sans stands in.
class FontCache {
  public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // nullptr only when not even the stand-in can be opened.
    TTF_Font* Get(const std::string& name, int pixelSize, bool bold, int outline);
    // The file for a font name; "" when none is installed.
    static std::string FindFile(const std::string& name);
    void Clear();

  private:
    // Looked up by a view of the name, so asking for an open font never
    // allocates (texts ask every time they change).
    std::map<std::tuple<std::string, int, bool, int>, TTF_Font*, std::less<>> fonts_;
    std::map<std::string, std::string> files_;
};

}  // namespace twinsight
