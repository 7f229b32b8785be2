/*
 * Downloads one avatar picture for a cell and shows it when it arrives, provided the cell still
 * exists.
 */
#include "settings/PopupSettingsEditAvatar.h"

#include "content/DownloadManager.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/services/Log.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSettingsEditAvatar)

void PopupSettingsEditAvatar::Bind(FieldBinder& binder) {
    binder.Bind("avatar", avatar);
}

void PopupSettingsEditAvatar::Show(const std::string& reference) {
    Lifetime::Token alive = lifetime_.Watch();
    DownloadManager().downloadImage(
        reference,
        [this, alive, reference](bool success, const std::string& path) {
            // The token is tested first: once the cell is gone, even reading avatar would touch
            // freed memory.
            if (alive.Expired() || !avatar) return;
            if (!success) {
                Log::Warn("PopupSettingsEditAvatar: the avatar " + reference +
                          " could not be read");
                return;
            }
            // A pivot of one half on both axes puts the picture's middle at its anchor point.
            avatar->spritePivot = {0.5f, 0.5f};
            avatar->SetSprite(path);
        },
        [](float) {});
}

}  // namespace twinsight
