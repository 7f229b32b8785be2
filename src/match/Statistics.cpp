/*
 * Marks the start of a counting period by recording server time and the current booster stock.
 */
#include "match/Statistics.h"

#include "core/App.h"
#include "profile/User.h"

namespace twinsight {

void Statistics::Resset() {
    App& app = App::Instance();
    start_time = app.serverTime();
    const Boosters& stock = app.user->boosters;
    booster_init = BoosterUsage(stock.hint, stock.radar, stock.frozen);
}

}  // namespace twinsight
