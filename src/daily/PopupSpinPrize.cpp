/*
 * Shows one wheel segment's prize and keeps its amount readable while the wheel turns; PopupSpin
 * calls Init() at its start and KeepUpright() whenever it moves the disc.
 */
#include "daily/PopupSpinPrize.h"

#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupSpinPrize)

void PopupSpinPrize::Bind(FieldBinder& binder) {
    binder.Bind("icon", icon);
    binder.Bind("badge", badge);
    binder.Bind("value", value);
}

void PopupSpinPrize::Init(const SpinItem& shown) {
    item = shown;
    if (icon) icon->SetSprite("Images/Popups/PopupSpin/Prizes/Small/" + SpinItem::Name(item.type));
    const bool hours = item.type == SpinItem::Type::live;
    ScreenText::Set(value, "+" + std::to_string(item.value) + (hours ? "h" : ""));
}

void PopupSpinPrize::KeepUpright(float wheelRotation) {
    // With the wheel at -90 and the segment at 45 the badge gets 45, and the three add up to zero.
    if (badge) badge->Rect().localRotation = -(wheelRotation + GetView()->Rect().localRotation);
}

}  // namespace twinsight
