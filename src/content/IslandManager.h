#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "content/IslandProperty.h"
#include "platform/Lifetime.h"

namespace twinsight {

// The island catalogue: the islands of the map, each grouping a run of
// consecutive games, read once from "islands_v2" of the configuration
// database. The islands lie end to end from game 0 in the order of their
// ids (never the load order): the rules below turn a game number into its
// island and an island into its range of games.
class IslandManager {
  public:
    using OnComplete = std::function<void(bool status)>;

    // Reads the catalogue and takes its islands in place of the ones held
    // (a failed read keeps them); onComplete as for the games. Delivered on
    // the UI thread.
    void fech(OnComplete onComplete);
    // Replaces the islands by one for every child of `catalogue` whose JSON
    // text is an object; returns how many it holds.
    size_t Load(const nlohmann::json& catalogue);

    // The island that holds game number `levelId`, or null.
    const IslandProperty* GetCurrentIsland(std::int32_t levelId) const;
    // (first game, last game) of the island `id`, or (0, 0).
    std::pair<std::int32_t, std::int32_t> GetIslandRange(std::int32_t id) const;

    std::vector<IslandProperty> islands;

  private:
    // Dies with the object, so a late database answer does not touch it.
    Lifetime lifetime_;
    // The islands by id, ties in load order.
    std::vector<const IslandProperty*> SortedById() const;
};

}  // namespace twinsight
