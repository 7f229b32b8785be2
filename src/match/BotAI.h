#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twinsight {

class GameOpponent;

// The simulated opponent behind a bot participant. It never looks at the
// pictures: its pace is tied to the player's. Every player find gives each
// bot one credit, which at the bot's next tick becomes one find scheduled a
// few seconds ahead; a bot that scheduled nothing for 3 minutes catches up
// on its own; the last difference of a round is held back for 6 minutes; a
// frozen bot keeps pushing its due finds ahead until it thaws. The match
// controller creates one per opponent, calls Update() every frame, credits
// it with AddDifference() and pauses it between rounds.
//
// Times are absolute App serverTime seconds held as doubles.
class BotAI {
  public:
    // A scheduled find not yet performed.
    struct WaitingFind {
        std::string key;
        double time = 0.0;
        bool operator==(const WaitingFind&) const = default;
    };
    // One difference of the participant's current round, in plan order.
    struct PlannedDifference {
        std::string key;
        bool scheduled = false;
        double time = 0.0;
        bool operator==(const PlannedDifference&) const = default;
    };

    // The bot ticks on every kTickFrames-th frame.
    static constexpr int kTickFrames = 20;
    // Seconds without a schedule after which the bot catches up by itself.
    static constexpr double kCatchUpSeconds = 180.0;
    // The round's last difference is held back this long (plus 0..10 s).
    static constexpr double kLastDifferenceSeconds = 360.0;
    // Every delay is this many times longer in the tutorial game.
    static constexpr double kTutorialSlowdown = 5.0;

    BotAI(std::string uuid, bool first);

    // Stops (true) or starts (false) the bot: rebuilds the plan for the
    // participant's current round and drops credits and pending finds.
    void Pause(bool value);
    // One more credit: the bot may schedule one more find.
    void AddDifference();
    // The per-frame step; does its work on every 20th frame while running.
    void Update();

    // Rebuilds the plan: the differences of the current round, level by
    // level, each level's in a random order (the level's list is shuffled).
    void SetDifferences();
    // Pushes due finds ahead while frozen, otherwise performs the first due
    // find (at most one per call).
    void Check();
    // Schedules the next unscheduled difference of the plan `time` seconds
    // ahead (see the class comment for the exceptions); false when the
    // participant is gone or everything is scheduled.
    bool FindOneDifference(double time);
    // No difference of the plan is scheduled yet.
    bool IfFirstDifference() const;
    // Exactly one difference of the plan is not scheduled yet.
    bool IfLastDifference() const;

    // "round_level_difference", the key of one planned difference.
    static std::string MakeKey(std::int32_t roundId, std::int32_t levelId,
                               std::int32_t differenceId);

    bool pause = false;
    int count = 0;
    std::int64_t lastTimeFinded = 0;
    bool first = false;
    std::string uuid;
    int frames = 0;
    std::vector<WaitingFind> waitingSelfTime;
    std::vector<PlannedDifference> differences;

  private:
    // The first participant of the running match with this bot's uuid.
    GameOpponent* Participant() const;
};

}  // namespace twinsight
