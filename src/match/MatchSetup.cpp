/*
 * Prepares the participants of a match from a catalogue game. CreateParticipants first refuses an
 * unplayable game, then picks the handicap set and the opponents, and gives each participant a
 * separate copy of the game with its own differences and freeze positions. The catalogue game is
 * only read, but the caller's roster may be reordered. Start times and difficulties are not set
 * here; that happens at the match start.
 */
#include "match/MatchSetup.h"

#include <numeric>

#include "core/Extensions.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/services/Log.h"

namespace twinsight {

// Checks round 0 both by id and by list position, because the match code uses both kinds of
// lookup. The first failed check decides the reason.
std::string MatchSetup::WhyNotPlayable(const Game& game) {
    const std::string name = "game " + std::to_string(game.id);
    if (game.sets_handicap.empty()) return name + " has no handicap set";
    const Round* round = game.GetRound(0);
    if (round == nullptr || game.rounds.empty()) return name + " has no round 0";
    if (round->GetLevel(0) == nullptr || game.rounds.front().levels.empty())
        return name + " has no level 0 in round 0";
    return "";
}

int MatchSetup::ChooseSet(const Game& game, int playCount) {
    const int sets = static_cast<int>(game.sets_handicap.size());
    // Guards the remainder below against division by zero.
    if (sets == 0) return 0;
    const int set = playCount % sets;
    // The remainder takes the sign of playCount, so negatives are shifted into range: with 3 sets,
    // 7 gives 1 and -1 gives 2.
    return set < 0 ? set + sets : set;
}

std::vector<OpponentJson> MatchSetup::ChooseOpponents(const Game& game,
                                                      std::vector<OpponentJson>& roster,
                                                      const std::string& reservedUuid) {
    std::vector<OpponentJson> chosen;
    if (roster.empty()) return chosen;
    if (game.id == 0) {
        // Game 0 has a fixed opponent, the first roster entry, so this must run before the
        // shuffle.
        chosen.push_back(roster.front().Clone());
        return chosen;
    }
    std::size_t count = 0;
    // Only the number of opponents listed in the first level of the first round matters here; who
    // they are comes from the roster.
    if (!game.rounds.empty() && !game.rounds.front().levels.empty())
        count = game.rounds.front().levels.front().opponents.size();
    // Shuffles the caller's own vector, so its order differs after the call.
    Extensions::Shuffle(roster);
    for (const OpponentJson& entry : roster) {
        if (chosen.size() >= count) break;
        // A skipped entry does not use up a place: a count of 2 and a roster of 3 that includes
        // the reserved uuid still gives 2. A shorter roster gives fewer opponents.
        if (entry.uuid == reservedUuid) continue;
        chosen.push_back(entry.Clone());
    }
    return chosen;
}

std::vector<std::shared_ptr<GameOpponent>> MatchSetup::CreateParticipants(
    const Game& game, int playCount, std::vector<OpponentJson>& roster,
    const std::string& reservedUuid, const GameOpponent& player) {
    std::vector<std::shared_ptr<GameOpponent>> participants;
    if (const std::string why = WhyNotPlayable(game); !why.empty()) {
        Log::Error("match setup refused: " + why);
        return participants;
    }
    const int set = ChooseSet(game, playCount);

    auto makeCopy = [&](const std::string& uuid, std::int32_t index, FrozenAction::Type freezes) {
        auto copy = std::make_shared<Game>(game.Clone());
        // Appends to the difference lists, so it must run exactly once on each fresh clone.
        copy->FillDifferencesOnStart();
        copy->owner = {uuid, index};
        // The path of the level data files contains the set, so it has to be in place before the
        // match start reads them.
        copy->currentSet = set;
        PlaceFreezes(*copy, freezes);
        return copy;
    };

    const std::vector<OpponentJson> opponents = ChooseOpponents(game, roster, reservedUuid);
    for (std::size_t k = 0; k < opponents.size(); ++k) {
        auto bot = std::make_shared<GameOpponent>(opponents[k]);
        bot->game = makeCopy(bot->uuid, static_cast<std::int32_t>(k), FrozenAction::Type::opponent);
        participants.push_back(std::move(bot));
    }
    auto me = std::make_shared<GameOpponent>(player.img, player.name, player.uuid);
    me->game = makeCopy(me->uuid, -1, FrozenAction::Type::player);
    // The player goes last, after the bots, whose owner index equals their place in the list.
    participants.push_back(std::move(me));
    return participants;
}

void MatchSetup::PlaceFreezes(Game& game, FrozenAction::Type type) {
    for (Round& round : game.rounds) {
        std::int32_t positions = 0;
        if (!round.levels.empty())
            positions = round.levels.back().dif * static_cast<std::int32_t>(round.levels.size());
        // 0 .. P - 2: never the round's last find, which ends the round.
        std::vector<std::int32_t> candidates(static_cast<std::size_t>(std::max(positions - 1, 0)));
        // With 2 levels and a last level of 5 differences there are 10 positions, so the
        // candidates are 0 to 8. Shuffling them and taking them in turn gives each action a
        // different position.
        std::iota(candidates.begin(), candidates.end(), 0);
        Extensions::Shuffle(candidates);
        std::size_t next = 0;
        for (FrozenAction& action : round.actions) {
            if (action.type != type) continue;
            // When the candidates run out, the remaining actions keep the position they were
            // cloned with.
            if (next >= candidates.size()) break;
            action.position = candidates[next++];
            Log::Info(std::to_string(round.id) + " -> " + std::to_string(action.position) + " -> " +
                      Utils::EnumToString(type));
        }
    }
}

}  // namespace twinsight
