#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class Text;

// The short notice that no advert could be shown: it slides from above the
// centre into place in 0.2 seconds, stays 2 seconds and hides.
class NoAds : public Component {
  public:
    std::string TypeName() const override { return "NoAds"; }

    Text* label = nullptr;

    void Bind(FieldBinder& binder) override;
    void Show();

  protected:
    void Awake() override;
};

}  // namespace twinsight
