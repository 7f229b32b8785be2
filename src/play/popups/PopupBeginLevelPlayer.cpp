/*
 * Fills one participant slot with name, own-player marker and avatar, keeping a looping waiting
 * animation up until the avatar load reports back. Init lowers `ready` and starts the load; the
 * load's callback hides the animation and starts BecomeReady, which raises `ready` a moment later.
 * Code that polls `ready` therefore sees true only after that callback has run.
 */
#include "play/popups/PopupBeginLevelPlayer.h"

#include "core/App.h"
#include "core/Utils.h"
#include "match/GameOpponent.h"
#include "platform/engine/Animator.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "ui/AvatarLoader.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupBeginLevelPlayer)

void PopupBeginLevelPlayer::Bind(FieldBinder& binder) {
    binder.Bind("userAvatar", userAvatar);
    binder.Bind("userName", userName);
    binder.Bind("myMarker", myMarker);
    binder.Bind("avatarAnimation", avatarAnimation);
}

void PopupBeginLevelPlayer::Init(const GameOpponent& participant) {
    ready = false;
    if (userName) userName->SetText(participant.name);
    if (myMarker) myMarker->SetActive(participant.uuid == App::Instance().user->uuid);
    if (userAvatar) {
        userAvatar->SetSprite("");
        userAvatar->SetAlpha(0);
    }
    if (avatarAnimation) {
        avatarAnimation->GetView()->SetActive(true);
        avatarAnimation->SetSkin("set" + std::to_string(Utils::GetRandomInt(1, 3)));
        avatarAnimation->SetAnimation("loading", true);
    }
    AvatarLoader::Show(participant.img, userAvatar, lifetime_.Watch(), [this](bool) {
        // The callback ignores its flag, so the animation stops and the slot becomes ready
        // whatever the load reports.
        if (avatarAnimation) avatarAnimation->GetView()->SetActive(false);
        StartRoutine(BecomeReady());
    });
}

Routine PopupBeginLevelPlayer::BecomeReady() {
    co_await WaitRealSeconds(0.1);
    ready = true;
}

}  // namespace twinsight
