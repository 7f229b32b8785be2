#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AvatarPainter.h"
#include "Colour.h"

namespace twinsight::studio {

// One avatar picture to paint, at storage folder + "/" + file.
struct AvatarImage {
    std::string folder, file;
    Animal animal = Animal::Fox;
    Colour backdrop;
    double furShift = 0;
    std::string Reference() const { return folder + "*" + file; }
};

struct Rosters {
    nlohmann::json defaults;   // Jsons/default: {"avatars": [...], "names": [...]}
    nlohmann::json opponents;  // Jsons/opponents: {"opponents": [{img, name, uuid, gender}]}
    std::vector<AvatarImage> defaultImages, opponentImages;
};

// RosterBuilder writes the two local rosters: the default avatars and
// names a new player starts with, and the opponents the bots appear as.
// The first opponent is the reserved entry (the tutorial's opponent,
// never drawn at random) with the uuid from the settings; the others get
// fresh 28-character uuids from the seed.
class RosterBuilder {
  public:
    static constexpr const char* kDefaultFolder = "users_images/default";
    static constexpr const char* kOpponentFolder = "users_images/opponents";
    static constexpr int kOpponents = 36;
    static Rosters Build(uint64_t seed, const std::string& reservedUuid);
};

}  // namespace twinsight::studio
