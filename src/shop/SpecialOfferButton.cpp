#include "shop/SpecialOfferButton.h"

#include <cmath>

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(SpecialOfferButton)

void SpecialOfferButton::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
    binder.Bind("timer", timer);
    binder.Bind("disctount", disctount);
}

void SpecialOfferButton::Start() {
    // The check may start a new offer period.
    if (!App::Instance().user->IsPromo1Active()) {
        GetView()->SetActive(false);
        return;
    }
    // The badge shows the offer's own discount, in whole percent.
    const long percent = std::lround(App::Instance().config->promo1.discount);
    ScreenText::Set(disctount,
                    Localization::Format(ScreenText::Localized("popup_unique_offer:discount_icon"),
                                         {std::to_string(percent)}));
    // The tap sound comes from the buttons' press hook.
    if (button)
        button->AddListener(
            [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupUniqueOffer); });
}

void SpecialOfferButton::Update() {
    App& app = App::Instance();
    const std::int64_t remaining =
        app.user->promo1_timer + app.config->promo1.duration - app.serverTime();
    if (remaining > 0) {
        ScreenText::Set(timer, CountdownText::WithinDay(remaining));
    } else {
        // The period ended while the map was up: the offer is gone.
        GetView()->SetActive(false);
    }
}

}  // namespace twinsight
