#include "match/Statistics.h"

#include "core/App.h"
#if __has_include("profile/User.h")
#include "profile/User.h"
#define TS_STATISTICS_HAS_USER 1
#endif

namespace twinsight {

void Statistics::Resset() {
    App& app = App::Instance();
    start_time = app.serverTime();
#ifdef TS_STATISTICS_HAS_USER
    if (app.user) {
        const auto& stock = app.user->boosters;
        booster_init = BoosterUsage(stock.hint, stock.radar, stock.frozen);
        return;
    }
#endif
    booster_init = BoosterUsage();
}

}  // namespace twinsight
