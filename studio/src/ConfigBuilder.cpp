/*
 * Builds one JSON tree of game settings: timing, prices, prizes, daily tasks, shop packs, chests,
 * version strings and tournament rewards. ConfigTree starts from an empty object and hands
 * slash-separated paths to Put, which creates the nesting, while Prizes shapes the reward entries
 * for the tournament places. The values are literals except the reference times, which come from
 * VisualSearch, so a change to that search model also changes this tree.
 */
#include "ConfigBuilder.h"

#include "platform/services/VisualSearch.h"

namespace twinsight::studio {

namespace {
// Walks the path one part at a time, moving a pointer down the tree, and stores the value under
// the last part. "game/common/difTime" steps through "game" and "common" and then sets "difTime";
// a path without a slash, such as "version", is set directly on the root.
void Put(nlohmann::json& tree, const std::string& path, nlohmann::json value) {
    nlohmann::json* node = &tree;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // The assignment replaces whatever the key held, so writing "game" after
        // "game/common/difTime" would drop the whole earlier branch.
        if (slash == std::string::npos) {
            (*node)[part] = std::move(value);
            return;
        }
        // Indexing a missing key adds a null, which turns into an object on the next step, so
        // parents need no setup and siblings already there stay. A parent that already holds a
        // number or string makes the library throw.
        node = &(*node)[part];
        start = slash + 1;
    }
}

// A zero count leaves its key out, so Prizes(100, 0, 0, 0) gives an object with "coins" alone.
nlohmann::json Prizes(int coins, int hint, int radar, int frozen) {
    nlohmann::json p = nlohmann::json::object();
    if (coins) p["coins"] = coins;
    if (hint) p["hint"] = hint;
    if (radar) p["radar"] = radar;
    if (frozen) p["frozen"] = frozen;
    return p;
}
}  // namespace

nlohmann::json ConfigBuilder::ConfigTree() {
    nlohmann::json c = nlohmann::json::object();
    // Seconds a player may take per difference before speed points fade.
    // The reference times follow from the search model the difficulties
    // are graded by.
    Put(c, "game/common/difTime",
        {{"easy", VisualSearch::ReferenceSeconds(0)},
         {"medium", VisualSearch::ReferenceSeconds(1)},
         {"hard", VisualSearch::ReferenceSeconds(2)}});
    Put(c, "game/common/difDelta", {{"easy", 1}, {"medium", 1.5}, {"hard", 2}});
    Put(c, "game/default/failWait", {{"start", 420}, {"end", 840}});
    Put(c, "facebookPrizeValue", 300);
    Put(c, "advOfferPrize", 250);
    Put(c, "spinFreeRotation", 43200);
    // The double braces matter: {{"price", 100}} becomes an object, while {"price", 100} would
    // become a two-element array.
    Put(c, "boosters",
        {{"hint", {{"price", 100}}},
         {"radar", {{"price", 150}}},
         {"frozen", {{"price", 200}}},
         {"penalty", {{"price", 60}}},
         {"replay", {{"price", 300}}}});
    Put(c, "adv/advVideoOnFail", 21600);
    Put(c, "adv/advBoosterPrize", {{"name", "hint"}, {"value", 1}});
    // One task for each weekday slot (day number modulo 7). A day's id
    // chooses the popup's title and icon and its type the play that counts,
    // so slot i holds the task kind numbered i: the kinds in their order.
    struct Day {
        const char* type;
        int value;
        nlohmann::json prizes;
    };
    const Day days[7] = {{"win_x_games", 3, {{"coins", 150}, {"hint", 1}}},
                         {"use_x_hints", 3, {{"coins", 120}, {"frozen", 1}}},
                         {"play_x_minutes", 15, {{"coins", 150}, {"live", 1}}},
                         {"find_x_differences", 40, {{"coins", 100}, {"radar", 1}}},
                         {"use_x_radars", 2, {{"coins", 120}, {"hint", 2}}},
                         {"freeze_x_players", 3, {{"coins", 180}, {"radar", 1}}},
                         {"beat_x_players", 6, {{"coins", 200}, {"frozen", 1}, {"hint", 1}}}};
    nlohmann::json daily = nlohmann::json::object();
    // The index supplies both the key and the id, so moving a row in days changes both for that
    // task.
    for (int i = 0; i < 7; ++i)
        daily["day_" + std::to_string(i)] = {{"id", i},
                                             {"type", days[i].type},
                                             {"value", days[i].value},
                                             {"prizes", days[i].prizes}};
    Put(c, "dailyEvents", daily);
    Put(c, "shop",
        {{"beginner", {{"coins", 3000}, {"hint", 3}, {"frozen", 3}, {"radar", 3}, {"live", 3}}},
         {"super", {{"coins", 20000}, {"hint", 9}, {"frozen", 9}, {"radar", 9}, {"live", 9}}}});
    Put(c, "offers/promo1",
        {{"discount", 35},
         {"duration", 10800},
         {"step", 15},
         {"prize", {{"coins", 5000}, {"frozen", 3}, {"hint", 5}, {"radar", 3}, {"lives", 5}}}});
    Put(c, "starChest", {{"value", 20}, {"prize", 70}});
    // The first chest comes sooner, the rest every ten games.
    Put(c, "islandChest", {{"prize", 40}, {"ranges", {{"prize_0", 5}}}});
    Put(c, "version", {{"ios", "1.0.0"}, {"android", "1.0.0"}});
    nlohmann::json rewards = nlohmann::json::object();
    rewards["place_1"] = Prizes(1000, 3, 2, 2);
    rewards["place_2"] = Prizes(500, 2, 1, 1);
    rewards["place_3"] = Prizes(250, 1, 1, 0);
    // Places 4 to 6 get 100 coins and one hint, places 7 to 10 the coins only.
    for (int p = 4; p <= 10; ++p)
        rewards["place_" + std::to_string(p)] = Prizes(100, p <= 6 ? 1 : 0, 0, 0);
    Put(c, "tournament/rewards", rewards);
    return c;
}

}  // namespace twinsight::studio
