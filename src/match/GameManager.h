#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "match/Game.h"
#include "platform/Lifetime.h"

namespace twinsight {

// The game catalogue: every game definition of the map, in load order, read
// once from "games_v1" / "default" of the configuration database during the
// loading flow. Catalogue games are never changed; a match plays clones.
class GameManager {
  public:
    using OnComplete = std::function<void(bool status)>;

    // Reads the catalogue and takes its games in place of the ones held
    // (a failed read keeps them); onComplete(true) on
    // success, false (after a log line) when the read failed or was
    // cancelled. Delivered on the UI thread.
    void fech(OnComplete onComplete);
    // Replaces the games by one for every child of `catalogue` that is an
    // object, in child order; anything else is skipped (a catalogue that is
    // neither an object nor a list leaves none). Returns how many it holds.
    size_t Load(const nlohmann::json& catalogue);

    // The first game with this id, or null.
    const Game* GetGame(std::int32_t id) const;

    std::vector<Game> games;

  private:
    // Dies with the object, so a late database answer does not touch it.
    Lifetime lifetime_;
};

}  // namespace twinsight
