/*
 * Checks a picture by decoding it and discarding the pixels, since a look at the header alone
 * would not show damaged image data.
 */
#include "platform/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace twinsight {

// width and height keep their values when the file is missing or undecodable, but are overwritten
// when the picture turns out empty.
bool ImageFile::Probe(const std::filesystem::path& file, int& width, int& height,
                      std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no picture file at " + file.string();
        return false;
    }
    SDL_Surface* surface = IMG_Load(file.string().c_str());
    if (!surface) {
        error = "picture does not decode: " + file.string() + " (" + IMG_GetError() + ")";
        return false;
    }
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    if (width <= 0 || height <= 0) {
        error = "picture is empty: " + file.string();
        return false;
    }
    return true;
}

}  // namespace twinsight
