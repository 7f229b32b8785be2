/*
 * Plays a bot by scheduling finds ahead of time and performing them when they fall due.
 * SetDifferences lays out the plan, FindOneDifference marks its next entry and queues it in
 * waitingSelfTime, and Check takes due entries from that queue and reports them to the
 * participant's Game. Update drives both from credits and elapsed time. The plan and the queue
 * hold the same keys and times, so a change to a queued time must be made in both.
 */
#include "match/BotAI.h"

#include <charconv>
#include <optional>

#include "core/App.h"
#include "core/Extensions.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/services/Log.h"
#include "profile/User.h"

namespace twinsight {

namespace {

double Now() {
    return static_cast<double>(App::Instance().serverTime());
}

// The difference id of a plan key (its third part), or nullopt when the key
// is not three integers joined by "_".
std::optional<std::int32_t> DifferenceIdOfKey(const std::string& key) {
    std::int32_t parts[3] = {0, 0, 0};
    const char* cursor = key.data();
    const char* end = key.data() + key.size();
    for (int i = 0; i < 3; ++i) {
        // from_chars stops at the first character that is no digit and fails on an empty or too
        // large number. "3_12_7" gives 7; "3_12" fails at the missing separator, and "3_12_7x" at
        // the final check that nothing is left over.
        auto [next, ec] = std::from_chars(cursor, end, parts[i]);
        if (ec != std::errc()) return std::nullopt;
        cursor = next;
        if (i < 2) {
            if (cursor == end || *cursor != '_') return std::nullopt;
            ++cursor;
        }
    }
    if (cursor != end) return std::nullopt;
    return parts[2];
}

}  // namespace

BotAI::BotAI(std::string uuid_, bool first_) : first(first_), uuid(std::move(uuid_)) {}

std::string BotAI::MakeKey(std::int32_t roundId, std::int32_t levelId, std::int32_t differenceId) {
    return std::to_string(roundId) + "_" + std::to_string(levelId) + "_" +
           std::to_string(differenceId);
}

// Looked up afresh on each call, so the bot holds no pointer that could outlive the participant;
// callers must handle null.
GameOpponent* BotAI::Participant() const {
    return App::Instance().FindOpponent(uuid);
}

// Both stopping and starting reset everything, so the catch-up wait counts from the latest call
// and time spent paused is not made up for afterwards.
void BotAI::Pause(bool value) {
    pause = value;
    SetDifferences();
    count = 0;
    lastTimeFinded = App::Instance().serverTime();
    waitingSelfTime.clear();
}

void BotAI::AddDifference() {
    count += 1;
}

void BotAI::SetDifferences() {
    // Cleared before the checks, so a missing participant, game or round leaves an empty plan and
    // FindOneDifference has nothing to schedule.
    differences.clear();
    GameOpponent* participant = Participant();
    if (participant == nullptr || !participant->game) return;
    Game& game = *participant->game;
    Round* round = game.GetRound(game.currentRound);
    if (round == nullptr) return;
    for (Level& level : round->levels) {
        Extensions::Shuffle(level.differences);
        for (const GameDifference& difference : level.differences)
            differences.push_back({MakeKey(round->id, level.id, difference.id), false, 0.0});
    }
}

bool BotAI::IfFirstDifference() const {
    for (const auto& entry : differences) {
        if (entry.scheduled) return false;
    }
    return true;
}

bool BotAI::IfLastDifference() const {
    int open = 0;
    for (const auto& entry : differences) open += entry.scheduled ? 0 : 1;
    return open == 1;
}

void BotAI::Update() {
    frames += 1;
    if (frames % kTickFrames != 0 || pause) return;
    App& app = App::Instance();
    if (uuid == app.user->uuid) return;

    // One credit is spent per tick, even if nothing could be scheduled: three credits take three
    // ticks, or 60 frames.
    if (count != 0) {
        double extra = 0.0;
        // Now and then the first bot schedules two finds for one credit, but not as the plan's
        // opening or when one difference is left. The second delay builds on the first: with 3 and
        // then 4 seconds drawn, the finds aim at 3 and 7 seconds from now.
        if (first && Utils::GetRandomInt(0, 2) == 0 && !IfLastDifference() &&
            !IfFirstDifference()) {
            extra = Utils::GetRandomDouble(2, 5);
            if (FindOneDifference(extra)) Log::Info("extra+");
        }
        if (FindOneDifference(extra + Utils::GetRandomDouble(2, 5)))
            lastTimeFinded = app.serverTime();
        count -= 1;
    }

    Check();

    // Computed after Check, because a find may pause the bot and thereby reset lastTimeFinded.
    const double q = static_cast<double>(app.serverTime() - lastTimeFinded) / kCatchUpSeconds;
    if (q >= 1.0) {
        // Tries one find per started catch-up period: q = 1.0 gives one, q = 2.5 three. q stays
        // fixed during the loop, so updating lastTimeFinded does not cut it short.
        for (int i = 1;; ++i) {
            if (FindOneDifference(Utils::GetRandomDouble(0, 10))) {
                Log::Info("delay+");
                lastTimeFinded = app.serverTime();
            }
            if (!(q > i)) break;
        }
    }
}

bool BotAI::FindOneDifference(double time) {
    GameOpponent* participant = Participant();
    if (participant == nullptr || !participant->game) return false;

    double delay = time;
    if (IfLastDifference()) {
        Log::Info("LAST:-");
        // Replaces the requested time instead of adding to it. The tutorial factor applies
        // afterwards, so there the last find waits at least 1800 seconds.
        delay = Utils::GetRandomDouble(0, 10) + kLastDifferenceSeconds;
    }
    if (participant->game->id == 0) delay *= kTutorialSlowdown;

    // Entries are scheduled front to back, so the one before j already has a time to compare with
    // below.
    std::size_t j = 0;
    while (j < differences.size() && differences[j].scheduled) ++j;
    if (j == differences.size()) return false;

    double at = delay + Now();
    // Scheduled times increase strictly along the plan.
    if (j > 0 && at <= differences[j - 1].time)
        at = differences[j - 1].time + Utils::GetRandomDouble(2, 5);

    differences[j].scheduled = true;
    differences[j].time = at;
    waitingSelfTime.push_back({differences[j].key, at});
    return true;
}

void BotAI::Check() {
    GameOpponent* participant = Participant();
    if (participant == nullptr) return;
    const double now = Now();

    if (participant->IsFrozen()) {
        // A frozen bot pushes every due find ahead, one second apart, so it
        // finds nothing until the freeze ends.
        for (std::size_t i = 0; i < waitingSelfTime.size(); ++i) {
            if (waitingSelfTime[i].time > now) continue;
            // Spaced by queue index: at now = 50, entry 0 moves to 51 and entry 2 to 53. All
            // pushed times lie after now, so the search below finds nothing due.
            const double pushed = now + static_cast<double>(i) + 1.0;
            waitingSelfTime[i].time = pushed;
            for (auto& entry : differences) {
                if (entry.key == waitingSelfTime[i].key) {
                    entry.time = pushed;
                    break;
                }
            }
        }
    }

    std::size_t i = 0;
    while (i < waitingSelfTime.size() && waitingSelfTime[i].time > now) ++i;
    if (i == waitingSelfTime.size()) return;

    // A copy, since the find can lead to Pause, which clears the queue while the key is still
    // needed. An unreadable key is dropped below like a performed one, so it cannot block later
    // finds.
    const std::string key = waitingSelfTime[i].key;
    if (auto differenceId = DifferenceIdOfKey(key)) {
        if (participant->game)
            participant->game->SetDifferenceFindedInCurrentRoundAndLevel(*differenceId);
    } else {
        Log::Warn("bot " + uuid + ": unreadable plan key \"" + key + "\"; skipped");
    }
    // The find's listeners may have paused the bot, which empties the list.
    if (i < waitingSelfTime.size() && waitingSelfTime[i].key == key)
        waitingSelfTime.erase(waitingSelfTime.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace twinsight
