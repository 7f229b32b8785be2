/*
 * Lets the player edit the profile name in a popup. Awake wires the two buttons and Start fills in
 * the localized texts and the name field. Both buttons end in OnPressClose, save only once the
 * field reports success.
 */
#include "settings/PopupEditName.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "settings/ProfileNameField.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupEditName)

void PopupEditName::Bind(FieldBinder& binder) {
    binder.Bind("titleLabel", titleLabel);
    binder.Bind("messageLabel", messageLabel);
    binder.Bind("inputField", inputField);
    binder.Bind("buttonSave", buttonSave);
    binder.Bind("buttonClose", buttonClose);
}

void PopupEditName::Awake() {
    if (buttonSave) buttonSave->AddListener([this] { OnPressSave(); });
    if (buttonClose) buttonClose->AddListener([this] { OnPressClose(); });
}

void PopupEditName::Start() {
    PopupBase::Start();
    if (titleLabel) titleLabel->SetText(ScreenText::Localized("popup_edit_name:title"));
    if (messageLabel) messageLabel->SetText(ScreenText::Localized("popup_edit_name:message"));
    ProfileNameField::Fill(inputField, ScreenText::Localized("popup_edit_name:placeholder"));
    if (buttonSave) buttonSave->SetCaption(ScreenText::Localized("buttons:update"));
    if (buttonClose) buttonClose->SetCaption(ScreenText::Localized("buttons:no"));
}

void PopupEditName::OnPressSave() {
    // A false result keeps the popup open and need_update_name unchanged, so the player can press
    // again.
    if (ProfileNameField::Save(inputField)) OnPressClose();
}

void PopupEditName::OnPressClose() {
    App& app = App::Instance();
    // Closing without saving clears the flag too, so declining also counts as an answer.
    app.user->SetNeedUpdateName(false);
    PopupsManager::RemovePopup(GetView());
    // Triggered after the removal, so listeners run once this popup has been taken down; app is a
    // local reference, so no member is read here.
    app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
}

}  // namespace twinsight
