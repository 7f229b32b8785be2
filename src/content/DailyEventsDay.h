#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/DailyEventsPrize.h"
#include "content/DailyEventsType.h"

namespace twinsight::CONFIG {

// The daily task served on one weekday slot (0 ... 6): its kind, its target
// count and its prizes.
class DailyEventsDay {
  public:
    DailyEventsDay() = default;
    // "type" is a task name (any case; anything else is none); "prizes" is an
    // object whose members named after a prize type (any case, not none)
    // give amounts; other members are skipped.
    explicit DailyEventsDay(const nlohmann::json& data);

    std::int32_t id = 0;
    DailyEventsType type = DailyEventsType::none;
    std::int32_t value = 0;
    std::vector<DailyEventsPrize> prizes;
};

}  // namespace twinsight::CONFIG
