#pragma once

#include <set>
#include <string>

namespace twinsight {

// The prizes of the map whose claim has been sent but not yet confirmed by
// the profile's write. A chest or tournament prize is granted first and
// marked as collected only after the grant was stored, so a grant that
// fails leaves the prize collectable; until the answer comes, the prize
// counts as being claimed and no second claim (a second popup, a second
// press) can start. A new visit of the map forgets claims that never got an
// answer, which makes them collectable again.
class PrizeClaims {
  public:
    // Starts a claim; false when one for `key` is already under way.
    static bool Begin(const std::string& key);
    static void End(const std::string& key);
    static bool IsPending(const std::string& key);
    static void Reset();

    static constexpr const char* kStarChest = "star_chest";
    static std::string IslandChest(const std::string& range) { return "island_chest:" + range; }
    static std::string Tournament(const std::string& key) { return "tournament:" + key; }

  private:
    static std::set<std::string>& Pending();
};

}  // namespace twinsight
