#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "match/Game.h"

namespace twinsight {

class BotAI;

// One participant of the running match: the player or a bot presented as
// another player. It owns its own copy of the game; a bot participant also
// has the simulated opponent driving it.
class GameOpponent {
  public:
    GameOpponent() = default;
    GameOpponent(std::string img_, std::string name_, std::string uuid_)
        : img(std::move(img_)), name(std::move(name_)), uuid(std::move(uuid_)) {}
    // Copies img, name and uuid from a roster entry or from the profile
    // (anything with those three text fields).
    template <class Source>
    requires requires(const Source& s) {
        s.img;
        s.name;
        s.uuid;
    }
    explicit GameOpponent(const Source& source)
        : img(source.img), name(source.name), uuid(source.uuid) {}

    bool IsFrozen() const { return frozen != 0; }

    std::string img;             // avatar image reference
    std::string name;            // display name
    std::string uuid;            // the profile's uuid for the player
    std::shared_ptr<Game> game;  // this participant's copy; null until set up
    std::shared_ptr<BotAI> bot;  // null for the player
    std::int64_t frozen = 0;     // serverTime of the freeze; 0 when not frozen
};

}  // namespace twinsight
