#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;

// The emoji chat beside the leaderboard: a toggle opens a panel of 20
// emojis; picking one closes the panel and sends a little burst of copies
// out of the player's avatar. It is a local effect: nothing is sent.
class GameLeaderboardEmoji : public Component {
  public:
    static constexpr int kEmojis = 20;
    static constexpr int kCopies = 6;

    std::string TypeName() const override { return "GameLeaderboardEmoji"; }
    void Bind(FieldBinder& binder) override;

    void UpdatePanel();
    void Send(int id);

    Button* button = nullptr;
    Image* buttonArrow = nullptr;
    View* contayner = nullptr;
    View* all = nullptr;
    bool chatHidden = true;

  protected:
    void Awake() override;

  private:
    void Fly(int id, Vec3 start);
};

}  // namespace twinsight
