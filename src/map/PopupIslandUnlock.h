#pragma once

#include <string>
#include <vector>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Gradient;
class Island;
class Text;
class View;

// The celebration of a newly reached island: the island appears dark, and
// the unlock button brings it to colour with fireworks; the map's island
// follows, and three seconds later the popup closes and asks the map for
// the next popup.
class PopupIslandUnlock : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupIslandUnlock"; }
    void Bind(FieldBinder& binder) override;

    static constexpr float kScalePhone = 0.5f;
    static constexpr float kScalePad = 0.7f;
    static constexpr double kFirstFirework = 0.3;
    static constexpr double kFireworkGap = 1.0;
    static constexpr double kCloseAfter = 3.0;
    static constexpr int kFireworkBurst = 90;

    Gradient* background = nullptr;
    Button* buttonClose = nullptr;
    Text* title = nullptr;
    std::vector<View*> fireworks;
    View* contayner = nullptr;
    Island* instanceScript = nullptr;

    void OnUnlock();
    bool Unlocked() const { return unlocked_; }

  protected:
    void Start() override;

  private:
    void Build();
    bool unlocked_ = false;
};

}  // namespace twinsight
