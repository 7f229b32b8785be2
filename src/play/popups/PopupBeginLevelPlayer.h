#pragma once

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Animator;
class GameOpponent;
class Image;
class Text;

// One participant slot of the match start popup: avatar (with a waiting
// animation while it loads), name and the marker of the player's own slot.
class PopupBeginLevelPlayer : public Component {
  public:
    std::string TypeName() const override { return "PopupBeginLevelPlayer"; }
    void Bind(FieldBinder& binder) override;

    void Init(const GameOpponent& participant);

    Image* userAvatar = nullptr;
    Text* userName = nullptr;
    View* myMarker = nullptr;
    Animator* avatarAnimation = nullptr;
    bool ready = false;

  private:
    Routine BecomeReady();
    Lifetime lifetime_;
};

}  // namespace twinsight
