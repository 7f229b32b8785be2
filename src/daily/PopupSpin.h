#pragma once

#include <cstdint>
#include <vector>

#include "daily/SpinItem.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class PopupSpinPrize;
class Text;
class View;

// The prize wheel (popup type 30). The prize is drawn before the wheel
// moves; the wheel then turns at full speed for the segments up to the
// prize plus five whole turns, and runs out geometrically for about one
// more turn until it passes a limit drawn anew every frame between 345 and
// 375 degrees, so it comes to rest inside the prize's segment. A second
// after it stops the prize is presented; the claim grants it and records
// the spin. The wheel advances once per frame, so its speed follows the
// frame rate.
class PopupSpin : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupSpin"; }

    // The eight segments, 45 degrees each, in the direction of rotation.
    static std::vector<SpinItem> Items();
    // The segment `rotationZ` (the disc's turn in degrees, negative
    // clockwise) brings under the pointer.
    static int SegmentAt(float rotationZ);
    // Where the wheel goes for `prize` from segment `from`: the segments to
    // travel (a whole turn when it rests on the prize already) and the first
    // segment in list order holding the prize.
    struct Target {
        std::int32_t count = 0;
        std::int32_t current = 0;
    };
    static Target FindTarget(const std::vector<SpinItem>& segments, std::int32_t from,
                             const SpinItem& prize);

    View* prizeContayner = nullptr;
    Image* prizeIcon = nullptr;
    Text* prizeMessage = nullptr;
    Text* prizeValue = nullptr;
    Text* prizeTitle = nullptr;
    View* lights = nullptr;
    View* spinContayner = nullptr;
    Button* buttonSpin = nullptr;
    Button* buttonClose = nullptr;
    View* middle = nullptr;
    std::vector<PopupSpinPrize*> prizes;
    std::vector<SpinItem> items = Items();
    bool inRotation = false;
    SpinItem prize;
    std::int32_t current = 0;
    float tiks = 0;
    std::int32_t count = 0;
    float soundCount = 0;
    bool startRotate = false;
    float frection = 1;
    float lastRotation = 0;

    void Bind(FieldBinder& binder) override;
    // Whether the wheel has stopped and the prize is shown.
    bool PrizeShown() const { return prizeShown_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void SpinPressed();
    void StartWheel();
    // Every segment's amount upright against the wheel's rotation.
    void KeepLabelsUpright();
    void Claim();
    void PresentPrize();
    bool prizeShown_ = false;
};

}  // namespace twinsight
