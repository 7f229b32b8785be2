#pragma once

#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Text;
class View;

// The island chest on the map: which game ends the current range of games,
// or the open state while an earned chest waits to be collected. It is also
// where a chest is earned: the first refresh after the player reaches the
// last game of a range records that range's chest as earned.
class IslandChestPanel : public Component {
  public:
    std::string TypeName() const override { return "IslandChestPanel"; }
    void Bind(FieldBinder& binder) override;

    View* InProgress = nullptr;
    View* Completed = nullptr;
    Text* InProgress_Top = nullptr;
    Text* InProgress_Under = nullptr;
    Text* Completed_Message = nullptr;
    Button* buttonPrize = nullptr;
    Button* buttonInProgress = nullptr;

    void Refresh();
    // The name of a range of games, "start-end".
    static std::string RangeName(std::int32_t start, std::int32_t end);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowCompleted(bool completed);
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
