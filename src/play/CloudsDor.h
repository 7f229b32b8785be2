#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;

// The cloud curtain drawn over the screen while a match is set up: two
// cloud banks slide in from the sides to close and back out to open.
class CloudsDor : public Component {
  public:
    std::string TypeName() const override { return "CloudsDor"; }
    void Bind(FieldBinder& binder) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    void Close(float duration);
    void Open(float duration);

    Image* leftImage = nullptr;
    Image* rightImage = nullptr;
    bool opened = true;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Slide(float direction, float duration);
    void OnClose() { Close(1.0f); }
    void OnOpen() { Open(1.0f); }
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
