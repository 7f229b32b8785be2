#pragma once

#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;

// The map's advertising button: its first press opens the 48-hour discount
// window of the advert removal ("ads_first_open"), every press opens the
// ads offer (popup type 34). Hidden for good once adverts are removed.
class AdsButton : public Component {
  public:
    std::string TypeName() const override { return "AdsButton"; }

    static constexpr std::int64_t kDiscountWindowSeconds = 172800;

    Button* button = nullptr;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void HideWhenRemoved();
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
