#pragma once

#include "daily/SpinItem.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;
class Text;

// One segment's prize on the wheel: the small icon of its kind and "+value"
// ("+value h" for hours of unlimited lives) on a dark badge. The icon turns
// with its segment; the badge stays upright however the wheel stands, since
// a turned "+1" reads as "x1" or "l+".
//
// Template fields: "icon" (Image), "badge" (the view behind the amount),
// "value" (Text).
class PopupSpinPrize : public Component {
  public:
    std::string TypeName() const override { return "PopupSpinPrize"; }

    Image* icon = nullptr;
    View* badge = nullptr;
    Text* value = nullptr;
    SpinItem item;

    void Bind(FieldBinder& binder) override;
    void Init(const SpinItem& shown);
    // Turns the badge back by the wheel's and the segment's rotation.
    void KeepUpright(float wheelRotation);
};

}  // namespace twinsight
