#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;
class Text;

// One card of the daily bonus: face down until pressed, then it flips (the
// picture narrows to nothing, turns to its face with the prize, widens
// again). The popup blocks every card once one starts to flip. The large
// card of the popup is one too, presented instead of flipped.
class PopupDailyBonusCard : public Component {
  public:
    std::string TypeName() const override { return "PopupDailyBonusCard"; }

    static constexpr const char* kFace = "Images/Popups/PopupDailyBonus/unknownCard2@2x";
    static constexpr double kFlipStepSeconds = 0.1;

    Image* card = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    std::function<void()> onCompleteFlip;
    std::function<void()> onStartFlip;
    std::int32_t prize = 0;
    bool block = false;

    void Bind(FieldBinder& binder) override;
    void Init(std::int32_t value);
    void Block() { block = true; }
    void StartStep1();
    void FlipToMidle();

  protected:
    void Start() override;

  private:
    void Pressed();
    bool wired_ = false;
};

}  // namespace twinsight
