#include "map/StarChestAdvert.h"

#include <memory>
#include <string>

#include "core/Utils.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/Advert.h"
#include "platform/services/Log.h"
#include "stats/StandardEvents.h"
#include "store/Adverts.h"
#include "ui/PopupsManager.h"

namespace twinsight {

namespace {
constexpr const char* kPlacement = "PopupStarChestPrize";

// The advert being loaded or shown; its handlers hold it only weakly, and
// it is let go when it is done.
std::shared_ptr<Advert>& Current() {
    static std::shared_ptr<Advert> current;
    return current;
}

void ClosePreloader() {
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
}
}  // namespace

void StarChestAdvert::Show() {
    if (!Utils::IsHasInternet(true)) return;
    PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
    std::shared_ptr<Advert> advert = Adverts::NewInterstitial(AdHost::starChest);
    if (!advert) {
        ClosePreloader();
        return;
    }
    Current() = advert;
    std::weak_ptr<Advert> weak = advert;
    // The layer notifies on a thread of its own: every effect goes to the
    // UI thread.
    Advert::Handlers handlers;
    handlers.onLoaded = [weak] {
        Dispatcher::Main().Post([weak] {
            auto loaded = weak.lock();
            if (!loaded) return;
            StandardEvents::AdStart(false, kPlacement);
            loaded->Show();
            ClosePreloader();
        });
    };
    handlers.onFailedToLoad = [weak](const std::string& message) {
        Dispatcher::Main().Post([weak, message] {
            Log::Info("HandleFailedToReceiveAd event received with message: " + message);
            ClosePreloader();
            if (Current() == weak.lock()) Current().reset();
        });
    };
    auto done = [weak] {
        Dispatcher::Main().Post([weak] {
            if (Current() == weak.lock()) Current().reset();
        });
    };
    handlers.onClosed = done;
    handlers.onFailedToShow = [done](const std::string&) { done(); };
    advert->SetHandlers(std::move(handlers));
    advert->Load();
}

}  // namespace twinsight
