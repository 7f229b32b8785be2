/*
 * Fetches an avatar through DownloadManager and puts the local file on the view's Image. Load
 * notes the newest request in requested_, and its callback goes on to Show only while that request
 * is current. Show sets shown_ last, so it names a file that was handed to the image.
 */
#include "map/RemoteAvatar.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "content/DownloadManager.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

TS_REGISTER_COMPONENT(RemoteAvatar)

void RemoteAvatar::Load(const std::string& img) {
    // Shown already (a row filled again with the same participant).
    if (img == requested_ && !shown_.empty()) return;
    // Set before the download starts because the callback compares with it: after requests for A
    // and then B, a late answer for A is dropped.
    requested_ = img;
    Lifetime::Token alive = lifetime_.Watch();
    DownloadManager().downloadImage(
        img,
        [this, alive, img](bool success, const std::string& path) {
            if (alive.Expired() || img != requested_ || !success) return;
            Show(path);
        },
        [](float) {});
}

void RemoteAvatar::Show(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // An empty file opens without an error, so one byte is read to find out.
    char probe = 0;
    if (!file || !file.read(&probe, 1)) {
        // Copied at once, since later calls may change errno.
        const int error = errno;
        std::string shown = path;
        std::replace(shown.begin(), shown.end(), '/', '\\');
        Log::Warn("Failed To Load Data from: " + shown);
        Log::Warn(std::string("Error: ") +
                  (error ? std::strerror(error) : "the file is empty or unreadable"));
        return;
    }
    Image* image = GetView() ? GetView()->GetComponent<Image>() : nullptr;
    if (!image) return;
    image->SetSprite(path);
    image->color = Color{1, 1, 1, 1};
    shown_ = path;
}

}  // namespace twinsight
