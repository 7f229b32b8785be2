/*
 * Turns a picture reference into a local file through a download callback, and touches the image
 * only once that file probes as readable.
 */
#include "ui/AvatarLoader.h"

#include "content/DownloadManager.h"
#include "platform/engine/Image.h"
#include "platform/render/ImageFile.h"
#include "platform/services/Log.h"

namespace twinsight {

void AvatarLoader::Show(const std::string& reference, Image* image, Lifetime::Token alive,
                        std::function<void(bool shown)> done) {
    DownloadManager().downloadImage(
        reference,
        [image, alive, done](bool success, const std::string& path) {
            // Must come first: `image` is a raw pointer that may dangle once the token has
            // expired.
            if (alive.Expired()) return;
            bool shown = false;
            int width = 0, height = 0;
            std::string error;
            if (success && ImageFile::Probe(path, width, height, error)) {
                if (image) {
                    image->SetSprite(path);
                    image->color = Color{1, 1, 1, 1};
                }
                // A null image still reports true, so `done` learns that the picture is readable,
                // not that it was drawn.
                shown = true;
            } else if (success) {
                Log::Error("Avatar not readable: " + error);
            }
            if (done) done(shown);
        },
        nullptr);
}

}  // namespace twinsight
