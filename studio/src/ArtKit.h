#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace twinsight::studio {

// One sprite of the art kit: its resource path ("Images/..." without the
// file extension) and its size in pixels.
struct Sprite {
    std::string path;
    int width, height;
};

// ArtKit paints the game's UI sprites in one visual style: rounded shapes
// with soft shadows, the sky-blue to lime family, warm gold for coins and
// stars, cherry red for lives and misses, ice blue for freezes. It knows
// the sprites the play screen, the map and the popups name by resource
// path, plus the kit's general pieces under "Images/UI/" (coin, heart,
// star, buttons, panels, chests) for the view templates.
class ArtKit {
  public:
    static std::vector<Sprite> Sprites();
    // Paints every sprite as PNG below `resources` ("Images/x" becomes
    // resources/Images/x.png). Returns false with `error` on a write failure.
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
    // Paints one sprite to a PNG file.
    static bool Write(const Sprite& sprite, const std::filesystem::path& file, std::string& error);
};

}  // namespace twinsight::studio
