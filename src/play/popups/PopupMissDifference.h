#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class Text;

// The penalty after every third wrong tap of a level: the pictures are
// covered for six seconds while the opponents play on.
class PopupMissDifference : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupMissDifference"; }
    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;

    Text* headerLabel = nullptr;
    Text* messageLabel = nullptr;
    Text* timerLabel = nullptr;
    Text* timerValue = nullptr;
    float startTimerValue = 6.0f;

  protected:
    void Update() override;

  private:
    bool closing_ = false;
};

}  // namespace twinsight
