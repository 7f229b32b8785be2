#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

// The "level done" badge over the pictures: it lights up 1.5 s after the
// player finished a level that is not the round's last, for 2 s.
class GameSideCompleteIcon : public Component {
  public:
    std::string TypeName() const override { return "GameSideCompleteIcon"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnShow();
    Routine Flash();
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
