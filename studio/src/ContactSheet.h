#pragma once

#include <filesystem>
#include <string>

#include "JpegCodec.h"
#include "LevelData.h"

namespace twinsight::studio {

// ContactSheet writes a PNG showing a level's two pictures side by side at
// half size with every zone outlined and numbered, so a person can judge a
// level at a glance (and see whether each difference is findable).
class ContactSheet {
  public:
    static bool Write(const RgbImage& first, const RgbImage& second, const LevelData& data,
                      const std::filesystem::path& png, std::string& error);
};

}  // namespace twinsight::studio
