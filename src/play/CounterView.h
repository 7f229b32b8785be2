#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Text;

// The round counter of the play screen: "Round 2/3" and one marker per
// level of the round, the current one dimmed.
class CounterView : public Component {
  public:
    std::string TypeName() const override { return "CounterView"; }
    void Bind(FieldBinder& binder) override;
    void Refresh();

    Text* roundLabel = nullptr;
    std::vector<View*> images;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
