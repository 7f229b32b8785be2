/*
 * Lets the player edit the name and pick a default avatar from a paged strip. Start fills the
 * texts, clears the strip and puts off BuildStrip to the end of the frame; BuildStrip then adds
 * the cells and moves to the player's avatar. The strip and Save share one rule, that a page
 * number modulo the number of avatars is the index in the configured list. Saving goes through
 * ProfileNameField first, and a refused name stops everything after it.
 */
#include "settings/PopupSettingsEdit.h"

#include <algorithm>

#include "content/Config.h"
#include "core/App.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/InputField.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "settings/PopupSettingsEditAvatar.h"
#include "settings/ProfileNameField.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSettingsEdit)

namespace {
const char* const kCellTemplate = "Prefabs/settings/PopupSettingsEdit/PopupSettingsEditAvatar";

// The action is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to the caller's temporary would be dead by the time it resumes.
Routine AtEndOfFrame(std::function<void()> then) {
    co_await WaitEndOfFrame();
    then();
}
}  // namespace

void PopupSettingsEdit::Bind(FieldBinder& binder) {
    binder.Bind("titleLabel", titleLabel);
    binder.Bind("messageLabel", messageLabel);
    binder.Bind("inputField", inputField);
    binder.Bind("buttonSave", buttonSave);
    binder.Bind("buttonClose", buttonClose);
    binder.Bind("scrollContayner", scrollContayner);
    binder.Bind("scroll", scroll);
    binder.Bind("buttonPrevious", buttonPrevious);
    binder.Bind("buttonNext", buttonNext);
}

int PopupSettingsEdit::AvatarIndexOfPage(int page, int avatarCount) {
    if (avatarCount <= 0) return 0;
    // Every copy of the list shows the same avatars, so the page's place in
    // its copy is the avatar it shows.
    return ((page % avatarCount) + avatarCount) % avatarCount;
}

// Starts at scroll itself and climbs through its parents, so the paging component may sit on the
// view or on an ancestor; the nearest one wins.
PagingScrollView* PopupSettingsEdit::Pages() const {
    for (View* v = scroll; v; v = v->Parent())
        if (auto* pages = v->GetComponent<PagingScrollView>()) return pages;
    return nullptr;
}

void PopupSettingsEdit::Awake() {
    if (buttonSave) buttonSave->AddListener([this] { OnPressSave(); });
    if (buttonClose) buttonClose->AddListener([this] { OnPressClose(); });
    if (buttonPrevious)
        buttonPrevious->AddListener([this] {
            // Looked up at each press, so an arrow does nothing when there is no paging view.
            if (auto* pages = Pages()) pages->Previous();
        });
    if (buttonNext)
        buttonNext->AddListener([this] {
            if (auto* pages = Pages()) pages->Next();
        });
}

void PopupSettingsEdit::Start() {
    PopupBase::Start();
    if (titleLabel) titleLabel->SetText(ScreenText::Localized("popup_settings_edit:title"));
    if (messageLabel) messageLabel->SetText(ScreenText::Localized("popup_settings_edit:message"));
    ProfileNameField::Fill(inputField, ScreenText::Localized("popup_settings_edit:placeholder"));
    if (buttonSave) buttonSave->SetCaption(ScreenText::Localized("buttons:save"));
    // Cells already in the container go before the strip is built. Every cell counts as a page, so
    // a leftover one would shift the pages against the avatar list.
    RemoveCells();
    StartRoutine(AtEndOfFrame([this] { BuildStrip(); }));
}

void PopupSettingsEdit::RemoveCells() {
    if (!scrollContayner) return;
    for (size_t i = 0; i < scrollContayner->ChildCount(); ++i)
        View::Destroy(scrollContayner->Child(i));
}

void PopupSettingsEdit::BuildStrip() {
    if (!scrollContayner) return;
    const auto& avatars = App::Instance().config->defaultJson.avatars;
    const int n = static_cast<int>(avatars.size());
    if (n == 0) {
        Log::Warn("PopupSettingsEdit: no default avatars to show");
        return;
    }
    // The avatars are added in list order in each copy, which AvatarIndexOfPage relies on.
    // Starting in the middle copy leaves a full copy on either side.
    for (int copy = 0; copy < 3; ++copy) {
        for (const auto& reference : avatars) {
            std::vector<std::string> errors;
            auto cell = Templates::Main().Instantiate(kCellTemplate, &errors, false);
            if (!cell) {
                Log::Warn("PopupSettingsEdit: no avatar cell template at " +
                          std::string(kCellTemplate));
                return;
            }
            View* placed = scrollContayner->AddChild(std::move(cell));
            // The cell is woken once it has its parent, and before Show starts the download for
            // it.
            placed->Wake();
            if (auto* avatar = placed->GetComponent<PopupSettingsEditAvatar>())
                avatar->Show(reference);
        }
    }
    // The player's avatar in the middle copy; an avatar that is no default
    // one starts on the first avatar of the middle copy.
    const auto it = std::find(avatars.begin(), avatars.end(), App::Instance().user->img);
    // With 5 avatars and the player's at index 2, the strip starts on page 2 + 5 = 7, which
    // AvatarIndexOfPage turns back into 2.
    const int k = it == avatars.end() ? 0 : static_cast<int>(it - avatars.begin());
    if (auto* pages = Pages()) {
        pages->endless = true;
        pages->pageCount = 0;  // every cell is a page: 3n
        pages->startPage = k + n;
        pages->SetPage(k + n);
    }
}

void PopupSettingsEdit::OnPressSave() {
    // The name is checked before anything else is stored, so an invalid one leaves the avatar as
    // it was and the editor open.
    if (!ProfileNameField::Save(inputField)) return;
    User& user = *App::Instance().user;
    const auto& avatars = App::Instance().config->defaultJson.avatars;
    // Without a paging view or default avatars only the name is saved. The check for an empty list
    // also keeps the index below within range.
    if (auto* pages = Pages(); pages && !avatars.empty()) {
        const int index = AvatarIndexOfPage(pages->CurrentPage(), static_cast<int>(avatars.size()));
        user.SetImg(avatars[static_cast<size_t>(index)], nullptr);
    }
    // Only now may the cells go, since the current page was read from the strip above.
    RemoveCells();
    PopupsManager::RemovePopup(GetView());
}

void PopupSettingsEdit::OnPressClose() {
    RemoveCells();
    PopupsManager::RemovePopup(GetView());
}

}  // namespace twinsight
