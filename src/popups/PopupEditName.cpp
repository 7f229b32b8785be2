/*
 * Lets the player change the profile name: Start fills in the texts and the input field, saving
 * goes through ProfileNameField, and both buttons end in OnPressClose. Closing clears the
 * profile's flag that asks for a new name, removes the popup and then triggers the check for
 * further popups.
 */
#include "popups/PopupEditName.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "popups/PopupsManager.h"
#include "popups/ProfileNameField.h"
#include "profile/User.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupEditName)

namespace {
// A button that was not bound, or one without a Text below its view, is passed over.
void Caption(Button* button, const std::string& text) {
    if (!button) return;
    if (auto* label = button->GetView()->GetComponentInChildren<Text>()) label->SetText(text);
}
}  // namespace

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
    const Localization& words = *App::Instance().localization;
    if (titleLabel) titleLabel->SetText(words.GetValueForKey("popup_edit_name:title"));
    if (messageLabel) messageLabel->SetText(words.GetValueForKey("popup_edit_name:message"));
    ProfileNameField::Fill(inputField, words.GetValueForKey("popup_edit_name:placeholder"));
    Caption(buttonSave, words.GetValueForKey("buttons:update"));
    Caption(buttonClose, words.GetValueForKey("buttons:no"));
}

void PopupEditName::OnPressSave() {
    // The popup closes only when Save returns true; otherwise it stays open for another try.
    if (ProfileNameField::Save(inputField)) OnPressClose();
}

void PopupEditName::OnPressClose() {
    App& app = App::Instance();
    // Cleared by either button, so declining the change also settles the request.
    app.user->SetNeedUpdateName(false);
    PopupsManager::RemovePopup(GetView());
    // Triggered after the removal, so that this popup has been given up before the next one is
    // looked for.
    app.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
}

}  // namespace twinsight
