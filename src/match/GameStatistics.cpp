// The game statistics hand-over (Game::SendStatistics and the current
// round's, Game::SendCurrentRoundStatistics), given to the statistics
// service when a match ends or a round ends.
#include <cmath>

#include "core/App.h"
#include "core/Utils.h"
#include "match/BoosterCounts.h"
#include "match/Game.h"
#include "profile/User.h"
#include "stats/StatisticsManager.h"

namespace twinsight {

void Game::SendCurrentRoundStatistics(int exitStatus) const {
    if (const Round* round = GetCurrentRound()) round->SendStatistics(this, exitStatus);
}

void Game::SendStatistics(int result, int exitStatus) const {
    App& app = App::Instance();
    StaticticGameData data;
    data.uuid = app.user->uuid;
    data.game = id;
    data.result = result == 1 ? 1 : 0;
    data.start_time = statistics.start_time;
    data.duration = app.serverTime() - statistics.start_time;
    data.exitStatus = exitStatus;
    CopyBoosterCounts(statistics, data);
    data.opp_freeze = statistics.freeze_count;
    data.platform = Utils::GetPlatform();
    const float points = CalculatePoints();
    data.stars =
        static_cast<std::int32_t>(std::trunc(static_cast<double>(points) * 1000.0 / 300.0));
    data.points = static_cast<std::int32_t>(std::trunc(points * 1000.0f));
    data.game_version = TS_VERSION;
    app.statisticsManager->SaveGameStatistics(std::move(data));
}

}  // namespace twinsight
