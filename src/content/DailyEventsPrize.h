#pragma once

#include <cstdint>

#include "content/DailyEventsType.h"

namespace twinsight::CONFIG {

// One prize of a daily task: what and how many.
struct DailyEventsPrize {
    DailyEventsPrizeType type = DailyEventsPrizeType::none;
    std::int32_t value = 0;
};

}  // namespace twinsight::CONFIG
