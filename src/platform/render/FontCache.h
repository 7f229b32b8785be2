#pragma once

#include <map>
#include <string>
#include <string_view>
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
    // Orders keys and views of keys alike, each seen as a view; older
    // compilers cannot order a tuple holding a string against one holding a
    // string view directly.
    struct KeyLess {
        using is_transparent = void;
        using View = std::tuple<std::string_view, int, bool, int>;
        template <class Key>
        static View Viewed(const Key& k) {
            return View(std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k));
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Viewed(a) < Viewed(b);
        }
    };
    // Looked up by a view of the name, so asking for an open font never
    // allocates (texts ask every time they change).
    std::map<std::tuple<std::string, int, bool, int>, TTF_Font*, KeyLess> fonts_;
    std::map<std::string, std::string> files_;
};

}  // namespace twinsight
