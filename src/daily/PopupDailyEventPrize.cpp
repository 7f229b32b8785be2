/*
 * Fills one entry of the daily task popup with its amount and icon, both taken from the config
 * prize handed to SetPrize().
 */
#include "daily/PopupDailyEventPrize.h"

#include "daily/DailyTask.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupDailyEventPrize)

void PopupDailyEventPrize::Bind(FieldBinder& binder) {
    binder.Bind("value", value);
    binder.Bind("icon", icon);
}

void PopupDailyEventPrize::SetPrize(const CONFIG::DailyEventsPrize& prize) {
    // Only live prizes count hours, so 2 shows as +2h, while 50 coins show as +50.
    const bool hours = prize.type == CONFIG::DailyEventsPrizeType::live;
    ScreenText::Set(value, "+" + std::to_string(prize.value) + (hours ? "h" : ""));
    if (icon) icon->SetSprite(DailyTask::PrizeIcon(prize.type));
}

}  // namespace twinsight
