#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "content/DailyEventsType.h"

namespace twinsight::USER {

// One progress entry of a daily task: on day `day` the player did `value`
// of the task kind `type` (won a game, used a hint, ...). Each play action
// adds one entry under "daily_events" / "day_" + day; the task sums today's.
// Most kinds count whole things; minutes played count a fraction too.
class DailyEvent {
  public:
    DailyEvent() = default;
    DailyEvent(CONFIG::DailyEventsType type_, double value_, std::int32_t day_)
        : day(day_), type(type_), value(value_) {}
    // From a stored entry: "day", "type" (a kind's name, any case; anything
    // else gives none), "value"; absent numbers read as 0.
    explicit DailyEvent(const nlohmann::json& data);

    // {"day": n, "type": name, "value": n}, the stored form; a whole value
    // is stored as a whole number.
    nlohmann::json ToJson() const;

    bool operator==(const DailyEvent&) const = default;

    std::int32_t day = 0;
    CONFIG::DailyEventsType type = CONFIG::DailyEventsType::none;
    double value = 0;
};

}  // namespace twinsight::USER
