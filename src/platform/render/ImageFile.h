#pragma once

#include <filesystem>
#include <string>

namespace twinsight {

// Checks a picture file before the game shows it: whether it exists and
// decodes as an image (PNG, JPEG), and its size. Level pictures come from
// downloaded archives, so a broken one is found here rather than drawn as
// nothing.
class ImageFile {
  public:
    // True with the pixel size when the file decodes; false with `error`.
    static bool Probe(const std::filesystem::path& file, int& width, int& height,
                      std::string& error);
};

}  // namespace twinsight
