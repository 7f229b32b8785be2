// The round statistics hand-over (Round::SendStatistics): one record of the
// round the player just played, given to the statistics service.
#include <cmath>

#include "core/App.h"
#include "core/Utils.h"
#include "match/BoosterCounts.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "match/Round.h"
#include "match/RoundRanking.h"
#include "match/RoundResults.h"
#include "profile/User.h"
#include "stats/StatisticsManager.h"

namespace twinsight {

namespace {

// 2 when the player leads the participants by game points, 0 when last,
// 1 otherwise (also when the player is no longer among them).
std::int32_t PlayerPlace(const std::string& playerUuid) {
    const auto ranked = RoundRanking::Rank(App::Instance().gameOpponents);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i]->uuid != playerUuid) continue;
        if (i == 0) return 2;
        if (i + 1 == ranked.size()) return 0;
        return 1;
    }
    return 1;
}

// The round's points x 1000, rounded up. Single-precision sums of a perfect
// round land a few units in the last place above its share (1.00000012 for
// a one-round game), which rounding up would store as 1001: that noise is
// taken off first, so only real fractions of a point round up.
std::int32_t RecordPoints(float totalPoints) {
    constexpr double kFloatNoise = 1e-3;  // far above float error, far below a point
    return static_cast<std::int32_t>(
        std::ceil(static_cast<double>(totalPoints) * 1000.0 - kFloatNoise));
}

}  // namespace

void Round::SendStatistics(const Game* game, int exitStatus) const {
    if (game == nullptr) return;
    App& app = App::Instance();
    StaticticRoundData data;
    data.uuid = app.user->uuid;
    data.game = game->id;
    data.round = id + 1;
    data.result = exitStatus != 0 ? 0 : PlayerPlace(data.uuid);
    data.set = game->currentSet;
    std::int32_t* images[] = {&data.image_1_dif, &data.image_2_dif, &data.image_3_dif};
    for (int i = 0; i < 3; ++i) {
        const Level* level = GetLevel(i);
        *images[i] = level != nullptr ? level->GetPassedDifferencesCount() : -1;
    }
    CopyBoosterCounts(statistics, data);
    data.start_time = statistics.start_time;
    data.duration = app.serverTime() - statistics.start_time;
    data.exitStatus = exitStatus;
    data.platform = Utils::GetPlatform();
    data.points = RecordPoints(CalculatePoints().totalPoints);
    data.game_version = TS_VERSION;
    app.statisticsManager->SaveRoundStatistics(std::move(data));
}

}  // namespace twinsight
