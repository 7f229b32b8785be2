/*
 * Keeps the configured event days and finds the one that belongs to a given day. Server time is
 * turned into a running day number, which modulo 7 selects the weekday entry. Collected rewards
 * are matched by the running number instead, so the same weekday a week later counts as a new day.
 */
#include "content/DailyEvents.h"

#include <algorithm>

#include "core/App.h"

namespace twinsight::CONFIG {

DailyEvents::DailyEvents(const nlohmann::json& data) {
    if (!data.is_object()) return;
    for (const auto& day : data) {
        if (day.is_object()) days.emplace_back(day);
    }
}

std::int64_t DailyEvents::GetTotalDayOrder(std::int64_t serverTime) {
    std::int64_t day = serverTime / 86400;
    // Second -1 divides to 0 and is corrected to day -1.
    if (serverTime % 86400 != 0 && serverTime < 0) --day;  // floor, not truncation
    return day;
}

std::int64_t DailyEvents::GetTotalDayOrder() {
    return GetTotalDayOrder(App::Instance().serverTime());
}

const DailyEventsDay* DailyEvents::GetWeekDay(std::int64_t dayOrder) const {
    // Keeps the slot within 0 to 6 for negative days too: -1 gives 6.
    const std::int64_t slot = ((dayOrder % 7) + 7) % 7;
    for (const auto& day : days) {
        // The first match wins; the pointer is valid only while `days` is unchanged.
        if (day.id == slot) return &day;
    }
    return nullptr;
}

const DailyEventsDay* DailyEvents::GetWeekDay() const {
    return GetWeekDay(GetTotalDayOrder());
}

bool DailyEvents::CollectedForToday(const std::vector<std::string>& collected,
                                    std::int64_t dayOrder) {
    const std::string key = "day_" + std::to_string(dayOrder);
    return std::find(collected.begin(), collected.end(), key) != collected.end();
}

}  // namespace twinsight::CONFIG
