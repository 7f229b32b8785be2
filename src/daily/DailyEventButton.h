#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;
class Text;
class View;

// The map's daily task button: today's task icon, a ring of its progress and
// the time left in the server day; a press opens the task popup (type 33).
// Hidden for players who have not reached game 11 yet and once today's
// prize is collected.
class DailyEventButton : public Component {
  public:
    std::string TypeName() const override { return "DailyEventButton"; }

    static constexpr std::int32_t kFirstShownGame = 11;

    Button* button = nullptr;
    Image* icon = nullptr;
    Text* timer = nullptr;
    View* progress = nullptr;

    void Bind(FieldBinder& binder) override;
    void UpdateProgress();

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void HideWhenCollected();
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
