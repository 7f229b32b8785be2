#pragma once

#include <cstdint>
#include <string>

#include "content/DailyEventsDay.h"

namespace twinsight {

// Today's daily task as the button and the popup show it: the configured
// day of the server clock, the player's progress on it from the profile's
// entries, and the texts and icons of the day's id.
class DailyTask {
  public:
    // Today's task, or null ("NULL DAY" is logged by the callers).
    static const CONFIG::DailyEventsDay* Today();
    // The sum of today's entries of the day's type, capped at its target.
    static double Progress(const CONFIG::DailyEventsDay& day);
    // "Images/Popups/PopupDailyEvent/BigICons/" + the file of `id`; "" for
    // an id without one.
    static std::string BigIcon(std::int32_t id);
    // The title and message keys of `id`; "" for an id without one.
    static std::string TitleKey(std::int32_t id);
    static std::string MessageKey(std::int32_t id);
    // "Images/Popups/PopupDailyEvent/SmallIcons/" + the file of a prize
    // type; "" for any other.
    static std::string PrizeIcon(CONFIG::DailyEventsPrizeType type);
    // Seconds left in the server day: 86400 - (server time mod 86400).
    static std::int64_t SecondsLeftToday();
};

}  // namespace twinsight
