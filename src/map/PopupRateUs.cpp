/*
 * Asks the player to rate the game, in the player's language, and sends them to the store page.
 * Bind supplies the labels and buttons, Awake wires the two presses, and Start fills in the
 * localized texts. Both presses end by removing the popup; the rate press also stores a preference
 * and opens the store address.
 */
#include "map/PopupRateUs.h"

#include "content/Config.h"
#include "core/App.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupRateUs)

void PopupRateUs::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("message", message);
    binder.Bind("underMessage", underMessage);
    binder.Bind("rateButton", rateButton);
    binder.Bind("closeButton", closeButton);
}

std::string PopupRateUs::StorePage() {
    // A non-empty setting replaces the whole address; the application id is used only when the
    // setting is empty.
    const std::string page = Settings::Instance().GetString("storePage");
    if (!page.empty()) return page;
    return "https://play.google.com/store/apps/details?id=" + Config::ANDROIDappId();
}

void PopupRateUs::Awake() {
    if (rateButton) rateButton->AddListener([this] { OnPressRate(); });
    if (closeButton) closeButton->AddListener([this] { OnPressClose(); });
}

void PopupRateUs::Start() {
    PopupBase::Start();
    if (title) title->SetText(ScreenText::Localized("popup_rate_us:title"));
    if (message) message->SetText(ScreenText::Localized("popup_rate_us:message"));
    if (underMessage) underMessage->SetText(ScreenText::Localized("popup_rate_us:under_message"));
    if (rateButton) rateButton->SetCaption(ScreenText::Localized("buttons:rate_us"));
    // The template's caption is English; the close button speaks the
    // player's language too.
    if (closeButton) closeButton->SetCaption(ScreenText::Localized("buttons:no_thanks"));
}

void PopupRateUs::OnPressRate() {
    Prefs::Instance().SetInt("press_rate_us", 1);
    // Nothing after this line touches a member: StorePage is static, so the address can still be
    // built once the popup has been removed.
    PopupsManager::RemovePopup(GetView());
    UrlOpener::Open(StorePage());
}

void PopupRateUs::OnPressClose() {
    PopupsManager::RemovePopup(GetView());
}

}  // namespace twinsight
