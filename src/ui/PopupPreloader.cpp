/*
 * Turns the waiting spinner and, once OfferCancel has been called, lets the player end the wait.
 * The opener's callback is held in cancel_ until the button is pressed; the press takes it out,
 * removes the popup and then runs it.
 */
#include "ui/PopupPreloader.h"

#include <cmath>

#include "core/App.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupPreloader)

void PopupPreloader::Bind(FieldBinder& binder) {
    binder.Bind("spinner", spinner);
    binder.Bind("message", message);
    binder.Bind("cancelButton", cancelButton);
}

void PopupPreloader::OfferCancel(const std::string& text, std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    if (message) {
        message->SetText(text);
        message->GetView()->SetActive(true);
    }
    // Without a button in the template the message still shows, but nothing here will run the
    // callback.
    if (!cancelButton) return;
    cancelButton->SetCaption(App::Instance().localization->GetValueForKey("buttons:cancel"));
    cancelButton->GetView()->SetActive(true);
    cancelButton->AddListener([this] {
        // Moved to a local and the member emptied, so a second press before the popup is gone
        // finds nothing to run, and the call below does not depend on the popup's own member.
        std::function<void()> once = std::move(cancel_);
        cancel_ = nullptr;
        PopupsManager::RemovePopup(GetView());
        if (once) once();
    });
}

void PopupPreloader::Update() {
    if (!spinner) return;
    float& angle = spinner->Rect().localRotation;
    angle = std::fmod(
        angle + degreesPerSecond * static_cast<float>(GameTime::Main().UnscaledDeltaTime()),
        360.0f);
}

}  // namespace twinsight
