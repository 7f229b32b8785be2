#pragma once

#include <memory>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Animator;
class GameOpponent;
class Image;
class ScoreCounter;
class Text;

// One row of the round-end table: a participant's avatar, name and the
// round's points for differences, speed and the round win, with the total
// counting up.
class PopupEndLevelPlayer : public Component {
  public:
    std::string TypeName() const override { return "PopupEndLevelPlayer"; }
    void Bind(FieldBinder& binder) override;

    void Init(std::shared_ptr<GameOpponent> participant);

    Image* userAvatar = nullptr;
    Text* userName = nullptr;
    View* myMarker = nullptr;
    Text* differenceLabel = nullptr;
    Text* timeLabel = nullptr;
    Text* winLabel = nullptr;
    ScoreCounter* totalLabel = nullptr;
    std::shared_ptr<GameOpponent> user;

  private:
    Lifetime lifetime_;
};

}  // namespace twinsight
