/*
 * Builds the two rosters as JSON and, beside them, the lists of avatar pictures to paint. Each
 * picture is described once as an AvatarImage, which goes into the image list and is named in the
 * JSON through its Reference, so the two stay in step. The defaults are the same for every seed.
 * For the opponents one generator supplies backdrop hue, fur shift and uuid in turn, so the order
 * of the draws decides the content.
 */
#include "RosterBuilder.h"

#include <cstdio>

#include "Rng.h"

namespace twinsight::studio {

namespace {
std::string Uuid(Rng& rng) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    // 61 is the index of the last of the 62 characters; the terminating zero behind it must stay
    // out of range.
    for (int i = 0; i < 28; ++i) id += alphabet[rng.Int(0, 61)];
    return id;
}

struct Person {
    const char* name;
    int gender;  // 0 male, 1 female
};
}  // namespace

Rosters RosterBuilder::Build(uint64_t seed, const std::string& reservedUuid) {
    Rosters r;
    Rng rng = Rng::For(seed, {0x726f73746572ull});
    const double backdropHues[] = {205, 95, 40, 280, 170, 330, 15, 60, 230, 130, 300, 190};
    nlohmann::json avatars = nlohmann::json::array();
    // Needs an entry in backdropHues for each animal, so that table has to grow with kAnimalCount.
    for (int a = 0; a < kAnimalCount; ++a) {
        AvatarImage img{kDefaultFolder, std::string(AnimalName(static_cast<Animal>(a))) + ".jpg",
                        static_cast<Animal>(a), Colour::Hsv(backdropHues[a], 0.45, 0.95), 0};
        r.defaultImages.push_back(img);
        avatars.push_back(img.Reference());
    }
    const char* names[] = {"Sunny",  "Pixel",  "Maple", "Breezy", "Comet", "Juniper",
                           "Pebble", "Skylar", "Tango", "Willow", "Ziggy", "Clover"};
    nlohmann::json nameList = nlohmann::json::array();
    for (const char* n : names) nameList.push_back(n);
    r.defaults = {{"avatars", avatars}, {"names", nameList}};

    const Person people[kOpponents] = {
        {"Twinny", 1}, {"Alex", 0},   {"Mia", 1},   {"Noah", 0},   {"Lena", 1},   {"Oscar", 0},
        {"Sofia", 1},  {"Leo", 0},    {"Emma", 1},  {"Jonas", 0},  {"Clara", 1},  {"Milo", 0},
        {"Hanna", 1},  {"Felix", 0},  {"Ida", 1},   {"Theo", 0},   {"Nora", 1},   {"Paul", 0},
        {"Greta", 1},  {"Elias", 0},  {"Lotta", 1}, {"Finn", 0},   {"Amelie", 1}, {"Ben", 0},
        {"Zoe", 1},    {"Luca", 0},   {"Marie", 1}, {"Anton", 0},  {"Ella", 1},   {"Oskar", 0},
        {"Juna", 1},   {"Rafael", 0}, {"Lia", 1},   {"Samuel", 0}, {"Frieda", 1}, {"Mats", 0}};
    nlohmann::json opponents = nlohmann::json::array();
    for (int i = 0; i < kOpponents; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "opponent_%02d.jpg", i);
        // A step of 5 visits every animal before one repeats, as long as kAnimalCount is not a
        // multiple of 5. The braces also fix the order of the two draws: hue first, then fur
        // shift.
        AvatarImage img{kOpponentFolder, file, static_cast<Animal>((i * 5) % kAnimalCount),
                        Colour::Hsv(rng.Uniform(0, 360), 0.4, 0.95), rng.Uniform(-40, 40)};
        r.opponentImages.push_back(img);
        // Drawn for entry 0 too, although that one gets reservedUuid; skipping it there would
        // shift the draws of all later opponents.
        std::string uuid = Uuid(rng);
        opponents.push_back({{"img", img.Reference()},
                             {"name", people[i].name},
                             {"uuid", i == 0 ? reservedUuid : uuid},
                             {"gender", people[i].gender}});
    }
    r.opponents = {{"opponents", opponents}};
    return r;
}

}  // namespace twinsight::studio
