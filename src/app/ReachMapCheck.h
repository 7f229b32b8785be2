#pragma once

#include "app/ExploreCheck.h"

namespace twinsight {

// The game is never stuck: from wherever the explorer stands, at most ten
// presses of Escape or of a close button reach the map with no dialog open
// (in a match its exit dialog counts: it leads to the map). Looked at every
// `everySteps` steps and at the end; before the player has signed in (the
// first and sign-in scenes) there is no map to reach and nothing is looked
// at. The presses leave the game on the map, from where exploring goes on.
class ReachMapCheck : public ExploreCheck {
  public:
    explicit ReachMapCheck(long everySteps) : every_(everySteps) {}
    std::string Id() const override { return "map"; }
    std::string Name() const override { return "at most 10 presses reach the map"; }
    std::optional<std::string> AfterStep(const ExploreStep& step, ExploreDriver& driver) override;
    std::optional<std::string> AtEnd(ExploreDriver& driver) override;

    static constexpr int kPresses = 10;

  private:
    std::optional<std::string> Probe(ExploreDriver& driver);

    long every_;
};

}  // namespace twinsight
