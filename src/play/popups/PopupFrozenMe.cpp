/*
 * Lays a frost frame over the pictures until the player's freeze has run out. Init shows who froze
 * the player, Awake plays the sound, sets the captions and schedules the first fit, and FitFrame
 * runs again when the screen is resized. Update works out the remaining time afresh from the
 * participant's `frozen` stamp and server time, so a stamp renewed meanwhile keeps the popup up
 * longer.
 */
#include "play/popups/PopupFrozenMe.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Utils.h"
#include "match/GameOpponent.h"
#include "match/MatchFlow.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"
#include "ui/AvatarLoader.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupFrozenMe)

void PopupFrozenMe::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("message", message);
    binder.Bind("username", username);
    binder.Bind("timer", timer);
    binder.Bind("avatar", avatar);
    binder.Bind("frame", frame);
}

void PopupFrozenMe::Init(const nlohmann::json& data) {
    const std::string target = Utils::GetValueString(data, "target", "");
    const std::string owner = Utils::GetValueString(data, "owner", "");
    // Data for another target or without an owner leaves the freezer's fields as they are; the
    // countdown in Update does not depend on them.
    if (target != App::Instance().user->uuid || owner.empty()) return;
    const GameOpponent* freezer = App::Instance().FindOpponent(owner);
    if (!freezer) return;
    if (avatar) {
        avatar->SetAlpha(0);
        AvatarLoader::Show(freezer->img, avatar, lifetime_.Watch());
    }
    if (username) username->SetText(freezer->name);
    if (timer) timer->SetText("00:00");
}

void PopupFrozenMe::Awake() {
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::when_frozen_sound, 1.0f);
    MatchPopupText::Set(title, "popup_frozen_me:title");
    MatchPopupText::Set(message, "popup_frozen_me:message");
    StartRoutine(FitAtEndOfFrame());
}

Routine PopupFrozenMe::FitAtEndOfFrame() {
    // Delays the first fit to the end of the frame, so it reads the place and size of "sides"
    // after the frame's other work instead of in the middle of Awake.
    co_await WaitEndOfFrame();
    FitFrame();
}

void PopupFrozenMe::OnScreenResized() {
    // The play screen has shown the layout of the new size already.
    FitFrame();
}

void PopupFrozenMe::FitFrame() {
    View* sides = ActiveTags::Find("sides");
    if (!sides || !frame) return;
    // The pivots must match, or the world position copied below would mean different points of the
    // two rectangles. Both anchors are put on one point so that the size is taken as it is and
    // does not stretch with the parent.
    frame->Rect().pivot = sides->Rect().pivot;
    frame->Rect().anchorMin = frame->Rect().anchorMax = {0.5f, 0.5f};
    frame->Rect().SetSize(sides->Size());
    frame->SetWorldPosition(sides->WorldPosition());
}

void PopupFrozenMe::Update() {
    const GameOpponent* me = App::Instance().FindOpponent(App::Instance().user->uuid);
    if (!me || closing_) return;
    // With a stamp of 1000 and a ten-second freeze, server time 1003 leaves 7 and shows "00:07";
    // at 1010 nothing is left and the popup closes.
    const std::int64_t remaining =
        me->frozen + MatchFlow::kFreezeSeconds - App::Instance().serverTime();
    if (remaining <= 0) {
        // Set before the removal so that later updates do not ask for it again.
        closing_ = true;
        PopupsManager::RemovePopup(GetView());
        return;
    }
    if (timer)
        timer->SetText("00:" + std::string(remaining < 10 ? "0" : "") + std::to_string(remaining));
}

}  // namespace twinsight
