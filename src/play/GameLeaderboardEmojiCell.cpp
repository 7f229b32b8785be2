/*
 * Shows one numbered emoji and passes a press on to the callback its owner has set.
 */
#include "play/GameLeaderboardEmojiCell.h"

#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameLeaderboardEmojiCell)

void GameLeaderboardEmojiCell::Bind(FieldBinder& binder) {
    binder.Bind("icon", icon);
    binder.Bind("button", button);
}

std::string GameLeaderboardEmojiCell::Sprite(int id) {
    return "Images/Game/Leaderboard/Emoji/emoji" + std::to_string(id) + "@2x";
}

void GameLeaderboardEmojiCell::Awake() {
    if (button)
        button->AddListener([this] {
            // Callback and id are read at the press, so the panel can set both after Awake.
            // Without a callback, as on the flying copies, a press does nothing.
            if (onPressChatEmoji) onPressChatEmoji(id_);
        });
}

void GameLeaderboardEmojiCell::SetId(int value) {
    id_ = value;
    if (icon) icon->SetSprite(Sprite(value));
}

}  // namespace twinsight
