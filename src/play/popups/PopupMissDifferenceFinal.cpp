/*
 * Lets the player pay coins to go on after too many misses, or end the match. Payment is answered
 * through a callback: success clears the miss count and closes the popup, while failure opens the
 * shop and leaves this popup in place, so paying can be tried again. Ending the match reports it,
 * stores a lost outcome and opens PopupFailGame.
 */
#include "play/popups/PopupMissDifferenceFinal.h"

#include "content/BoosterPrice.h"
#include "content/Boosters.h"
#include "content/Config.h"
#include "core/App.h"
#include "core/ScenesBridge.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupMissDifferenceFinal)

namespace {
// Serves both the label and the charge, so the two come from the same config entry.
std::int32_t Price() {
    return App::Instance().config->boosterPrice.GetPrice(Boosters::Type::penalty);
}
}  // namespace

void PopupMissDifferenceFinal::Bind(FieldBinder& binder) {
    binder.Bind("header_label", header_label);
    binder.Bind("message_label", message_label);
    binder.Bind("price_value_label", price_value_label);
    binder.Bind("button_end_game_label", button_end_game_label);
    binder.Bind("buttonPay", buttonPay);
    binder.Bind("buttonEndGame", buttonEndGame);
}

void PopupMissDifferenceFinal::Awake() {
    MatchPopupText::Set(header_label, "popup_miss_difference_final:title");
    MatchPopupText::Set(message_label, "popup_miss_difference_final:message");
    if (price_value_label) price_value_label->SetText(std::to_string(Price()));
    MatchPopupText::Set(button_end_game_label, "buttons:end_game");
    if (buttonPay) buttonPay->AddListener([this] { OnPressPayAndContinue(); });
    if (buttonEndGame) buttonEndGame->AddListener([this] { OnPressExitGame(); });
}

void PopupMissDifferenceFinal::OnPressPayAndContinue() {
    auto& user = App::Instance().user;
    const std::int32_t price = Price();
    // The price is captured by value, so the shop is told the very amount that was asked for, even
    // if the answer arrives after this method has returned.
    user->RemoveCoins(price, "miss_difference", [this, price](bool paid) {
        if (!paid) {
            PopupsManager::ShowPopup(PopupsManager::Type::PopupShop,
                                     {{"type", "Fail"}, {"price", price}});
            return;
        }
        // Starts the count of misses afresh; PopupMissDifference shows this same counter. Without
        // a game there is nothing to reset, but the popup still closes.
        if (Game* game = App::Instance().GetMyGame()) game->statistics.miss_difference_count = 0;
        PopupsManager::RemovePopup(GetView());
    });
}

void PopupMissDifferenceFinal::OnPressExitGame() {
    // The reports need a game, yet the way to the fail popup does not. The 3 is passed where
    // PopupExitGame passes 1.
    if (const Game* game = App::Instance().GetMyGame()) {
        game->SendStatistics(0, 3);
        game->SendCurrentRoundStatistics(3);
    }
    PopupsManager::RemovePopup(GetView());
    ScenesBridge::Main().StoreOutcome(false);
    PopupsManager::ShowPopup(PopupsManager::Type::PopupFailGame);
}

}  // namespace twinsight
