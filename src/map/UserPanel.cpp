/*
 * Connects the map's avatar view to the profile: while the panel is enabled, change events make it
 * load the picture again from the current user.
 */
#include "map/UserPanel.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "map/RemoteAvatar.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(UserPanel)

void UserPanel::Bind(FieldBinder& binder) {
    binder.Bind("button", button);
    binder.Bind("UserImage", UserImage);
}

void UserPanel::OnEnable() {
    App& app = App::Instance();
    // The listener outlives a disable, so wired_ keeps a second enable from adding another and
    // opening the popup twice per tap.
    if (button && !wired_)
        button->AddListener([] { PopupsManager::ShowPopup(PopupsManager::Type::PopupSettings); });
    wired_ = true;
    if (app.eventsManager) {
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_CHANGE_IMG, this,
                                    &UserPanel::Refresh);
        subscriptions_.emplace_back(*app.eventsManager, EventsManager::ON_CHANGE_NAME, this,
                                    &UserPanel::Refresh);
    }
    // Changes made while the panel was disabled raised no call here, so catch up now.
    Refresh();
}

void UserPanel::OnDisable() {
    // Pairs with OnEnable, which appends a new set each time.
    subscriptions_.clear();
}

void UserPanel::Refresh() {
    const App& app = App::Instance();
    // Without a loaded profile or a bound image, the picture stays as it was.
    if (!app.user || !UserImage) return;
    if (auto* avatar = UserImage->GetView()->GetComponent<RemoteAvatar>())
        avatar->Load(app.user->img);
}

}  // namespace twinsight
