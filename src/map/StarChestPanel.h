#pragma once

#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Slider;
class Text;
class View;

// The star chest on the map: a bar of the stars collected towards the next
// chest, or, once the chest is full, its open state with a claim button.
class StarChestPanel : public Component {
  public:
    std::string TypeName() const override { return "StarChestPanel"; }
    void Bind(FieldBinder& binder) override;

    View* InProgress = nullptr;
    View* Completed = nullptr;
    Text* InProgress_Title = nullptr;
    Slider* progress = nullptr;
    Text* InProgress_Percent = nullptr;
    Text* Completed_Message = nullptr;
    Button* buttonPrize = nullptr;
    Button* buttonInProgress = nullptr;

    void Refresh();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
