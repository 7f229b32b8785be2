#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Subscription.h"
#include "ui/CounterPanel.h"

namespace twinsight {

class Button;
class Text;

// The coin balance of the map's top bar. A change of the balance counts up
// (or down) from the number shown to the new one; a tap opens the shop.
class CoinsPanel : public CounterPanel {
  public:
    CoinsPanel();
    std::string TypeName() const override { return "CoinsPanel"; }
    void Bind(FieldBinder& binder) override;

    static constexpr double kCountSeconds = 0.8;

    Button* button = nullptr;
    Text* value = nullptr;
    bool buttonEnabled = true;

    // The number on display (it lags the balance while counting).
    std::int64_t Shown() const { return shown_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnScreenResized() override;

  private:
    void OnCoins();
    void Display(std::int64_t coins);

    std::int64_t shown_ = 0;
    bool wired_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
