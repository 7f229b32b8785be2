// The games record of the configuration database ("games_v1" / "default").
#include "FuzzInput.h"
#include "match/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = twinsight::fuzz::Json(data, size);
    if (!value) return 0;
    twinsight::GameManager games;
    games.Load(*value);
    for (const auto& game : games.games) (void)games.GetGame(game.id);
    return 0;
}
