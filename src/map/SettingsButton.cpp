/*
 * Opens the settings popup when the button on its own view is pressed; the listener is added once
 * in Awake and captures nothing, and a view without a button is left alone.
 */
#include "map/SettingsButton.h"

#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(SettingsButton)

void SettingsButton::Bind(FieldBinder& binder) {
    binder.Bind("notificationDot", notificationDot);
}

void SettingsButton::Awake() {
    if (Button* button = GetView()->GetComponent<Button>())
        button->AddListener([] { PopupsManager::ShowPopup(PopupsManager::Type::PopupSettings); });
}

}  // namespace twinsight
