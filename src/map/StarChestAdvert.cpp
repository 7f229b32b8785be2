#include "map/StarChestAdvert.h"

#include <string>

#include "core/Utils.h"
#include "platform/services/Log.h"
#include "popups/PopupsManager.h"

namespace twinsight {

void StarChestAdvert::Show() {
    if (!Utils::IsHasInternet(true)) return;
    PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
    // The game has no advertising layer to ask yet: the request fails the
    // way an unfilled one does.
    const std::string message = "not ready";
    Log::Info("HandleFailedToReceiveAd event received with message: " + message);
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
}

}  // namespace twinsight
