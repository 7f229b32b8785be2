#pragma once

#include "match/Statistics.h"

namespace twinsight {

// Copies the boosters used and the stock at the last reset from match
// statistics into a statistics record (round or game record, which name
// these members alike).
template <class Record>
void CopyBoosterCounts(const Statistics& statistics, Record& record) {
    record.booster_hint = statistics.booster_usage.hint;
    record.booster_radar = statistics.booster_usage.radar;
    record.booster_frozen = statistics.booster_usage.frozen;
    record.booster_hint_init = statistics.booster_init.hint;
    record.booster_radar_init = statistics.booster_init.radar;
    record.booster_frozen_init = statistics.booster_init.frozen;
}

}  // namespace twinsight
