#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/DailyEventsDay.h"

namespace twinsight::CONFIG {

// The week of daily tasks from the configuration key "dailyEvents": one
// day per member whose value is an object (the member names play no part).
// Days are matched to the server clock's day number modulo 7.
class DailyEvents {
  public:
    DailyEvents() = default;
    explicit DailyEvents(const nlohmann::json& data);

    // floor(App serverTime / 86400).
    static std::int64_t GetTotalDayOrder();
    static std::int64_t GetTotalDayOrder(std::int64_t serverTime);
    // The first day whose id is today's day number modulo 7; null if none.
    const DailyEventsDay* GetWeekDay() const;
    const DailyEventsDay* GetWeekDay(std::int64_t dayOrder) const;
    // Whether `collected` (the profile's list of collected task prizes)
    // holds "day_" + dayOrder; for the profile itself this is
    // User::IsDailyEventCollectedForToday.
    static bool CollectedForToday(const std::vector<std::string>& collected, std::int64_t dayOrder);

    std::vector<DailyEventsDay> days;
};

}  // namespace twinsight::CONFIG
