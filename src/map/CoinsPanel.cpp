/*
 * Shows the coin balance and follows it while the panel is enabled. Enabling writes the balance at
 * once; after that a coins event starts a count from the number on screen to the new balance. Both
 * paths end in Display, which sets shown_ and the label together, so the next count knows where to
 * start.
 */
#include "map/CoinsPanel.h"

#include <cmath>

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PanelPosition.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(CoinsPanel)

CoinsPanel::CoinsPanel() : CounterPanel(PanelPosition::Panel::Coins) {}

void CoinsPanel::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
    binder.Bind("value", value);
}

void CoinsPanel::OnEnable() {
    App& app = App::Instance();
    if (app.user) Display(app.user->coins);
    // wired_ survives disabling, so showing the panel again adds no second listener.
    if (button && buttonEnabled && !wired_)
        button->AddListener([] {
            PopupsManager::ShowPopup(PopupsManager::Type::PopupShop,
                                     {{"type", "None"}, {"price", 0}});
        });
    wired_ = true;
    if (app.eventsManager)
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_UPDATE_COINS, this,
                                    &CoinsPanel::OnCoins);
    PanelPosition::RecordAtEndOfFrame(*this, PanelPosition::Panel::Coins);
}

void CoinsPanel::OnScreenResized() {
    PanelPosition::RecordAtEndOfFrame(*this, PanelPosition::Panel::Coins);
}

void CoinsPanel::OnDisable() {
    subscriptions_.clear();
}

void CoinsPanel::OnCoins() {
    const App& app = App::Instance();
    if (!app.user || !value) return;
    View* owner = value->GetView();
    Tweens::Main().KillAll(owner);
    // A change in mid-count goes on from the number on screen: if 300 arrives while a count from
    // 100 to 200 stands at 150, the new count runs from 150 to 300.
    const float from = static_cast<float>(shown_);
    const float to = static_cast<float>(app.user->coins);
    Tweens::Main()
        .Value(owner, from, to, kCountSeconds,
               [this](float v) { Display(static_cast<std::int64_t>(std::lround(v))); })
        .SetEase(Ease::OutQuad)
        .OnComplete([this] {
            // The count runs in floats, which cannot hold every whole number above 16,777,216, so
            // the last step writes the exact balance.
            if (App::Instance().user) Display(App::Instance().user->coins);
        });
}

void CoinsPanel::Display(std::int64_t coins) {
    shown_ = coins;
    if (value) value->SetText(std::to_string(coins));
}

}  // namespace twinsight
