/*
 * Moves the player's name between the profile and an input field, with one length limit and one
 * validity check for its callers.
 */
#include "settings/ProfileNameField.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/InputField.h"
#include "profile/User.h"

namespace twinsight {

void ProfileNameField::Fill(InputField* field, const std::string& placeholder) {
    if (!field) return;
    field->characterLimit = kNameLength;
    field->placeholder = placeholder;
    field->SetText(App::Instance().user->name);
}

bool ProfileNameField::Save(InputField* field) {
    User& user = *App::Instance().user;
    const std::string text = field ? field->GetText() : "";
    if (!Utils::IsValidName(text)) {
        // Puts the stored name back, so the refused text does not linger in the field.
        if (field) field->SetText(user.name);
        return false;
    }
    user.SetName(text, nullptr);
    return true;
}

}  // namespace twinsight
