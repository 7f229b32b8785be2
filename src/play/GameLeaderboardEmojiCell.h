#pragma once

#include <functional>

#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;

// One emoji of the chat panel, or one of the copies flying out of the
// player's avatar.
class GameLeaderboardEmojiCell : public Component {
  public:
    static constexpr const char* kTemplate = "Prefabs/play/EmojiViewCell";

    std::string TypeName() const override { return "GameLeaderboardEmojiCell"; }
    void Bind(FieldBinder& binder) override;

    // Shows emoji `value` (1 .. 20).
    void SetId(int value);
    int Id() const { return id_; }
    static std::string Sprite(int id);

    Image* icon = nullptr;
    Button* button = nullptr;
    std::function<void(int)> onPressChatEmoji;

  protected:
    void Awake() override;

  private:
    int id_ = 0;
};

}  // namespace twinsight
