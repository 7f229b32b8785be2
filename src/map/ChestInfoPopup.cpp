/*
 * Wires the frame shared by the chest information popups: Start() sets up the OK button and then
 * lets Fill() put in the chest's own content.
 */
#include "map/ChestInfoPopup.h"

#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

void ChestInfoPopup::BindFields(FieldBinder& binder, const std::array<const char*, 5>& names) {
    binder.Bind(names[0], title);
    binder.Bind(names[1], message);
    binder.Bind(names[2], progress);
    binder.Bind(names[3], progressLabel);
    binder.Bind(names[4], buttonLabel);
}

void ChestInfoPopup::Start() {
    PopupBase::Start();
    if (buttonLabel) {
        buttonLabel->SetText(ScreenText::Localized("buttons:ok"));
        // The button is found through its label, on the label's parent; without a label or a
        // Button there, no listener is added.
        View* holder = buttonLabel->GetView()->Parent();
        if (Button* ok = holder ? holder->GetComponent<Button>() : nullptr)
            ok->AddListener([this] { PopupsManager::RemovePopup(GetView()); });
    }
    Fill();
}

}  // namespace twinsight
