/*
 * Wires the advert button to the ads offer and keeps it out of sight once adverts have been
 * removed. Start adds the press handler and checks the removal flag; while the button is enabled,
 * an ON_ADS_REMOVED subscription repeats that check. The end of the discount window lives in the
 * preferences, where the offer popup reads it.
 */
#include "shop/AdsButton.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(AdsButton)

void AdsButton::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
}

void AdsButton::Start() {
    if (button && !wired_) {
        wired_ = true;
        // The tap sound comes from the buttons' press hook.
        button->AddListener([] {
            Prefs& prefs = Prefs::Instance();
            const int before = prefs.GetInt("ads_first_open", 0);
            // Zero means no window has been opened yet. A first press at server time 1000 stores
            // 173800; later presses find that value and leave it, so they do not restart the
            // window.
            if (before == 0) {
                prefs.SetInt("ads_first_open", static_cast<int>(App::Instance().serverTime() +
                                                                kDiscountWindowSeconds));
            }
            Log::Info("ads_first_open:" + std::to_string(before));
            PopupsManager::ShowPopup(PopupsManager::Type::PopupAdsOffer);
        });
    }
    HideWhenRemoved();
}

void AdsButton::HideWhenRemoved() {
    if (App::Instance().user->isAdsRemoved) GetView()->SetActive(false);
}

void AdsButton::OnEnable() {
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::ON_ADS_REMOVED,
                                [this](const Payload*) { HideWhenRemoved(); });
}

void AdsButton::OnDisable() {
    subscriptions_.clear();
}

}  // namespace twinsight
