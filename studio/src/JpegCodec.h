#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Picture.h"

namespace twinsight::studio {

// A decoded picture: RGB bytes, row after row.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// JpegCodec writes level pictures as baseline JPEG (libjpeg-turbo) and reads
// them back for the validator. Decoding is strict: a truncated or damaged
// file is an error, not a picture with a grey bottom.
class JpegCodec {
  public:
    static std::vector<uint8_t> Encode(const Picture& picture, int quality);
    // Decodes `bytes`; on failure returns false and sets `error`.
    static bool Decode(const std::vector<uint8_t>& bytes, RgbImage& out, std::string& error);
};

}  // namespace twinsight::studio
