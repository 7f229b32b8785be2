#include "match/GameManager.h"

#include "content/CatalogueReader.h"
#include "content/Config.h"
#include "core/App.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/services/Log.h"

namespace twinsight {

void GameManager::fech(OnComplete onComplete) {
    CatalogueReader::Read(
        Config::CONFIG_REFERENCE().Child("games_v1").Child("default"), lifetime_.Watch(),
        [this](const nlohmann::json& value) {
            Load(value);
            return "games loaded: " + std::to_string(games.size());
        },
        std::move(onComplete));
}

size_t GameManager::Load(const nlohmann::json& catalogue) {
    // A second loading run in one process (a retry, another sign-in) reads
    // the catalogue again: it replaces the list, never adds to it.
    games.clear();
    if (!catalogue.is_object() && !catalogue.is_array()) return 0;
    size_t added = 0;
    // Children in the database's order (numeric names numerically), which
    // is not the order of a parsed JSON object.
    for (const auto& snapshot : DataSnapshot("", catalogue).Children()) {
        const auto& child = snapshot.Value();
        if (!child.is_object()) {
            Log::Warn("games: skipped an entry that is not an object");
            continue;
        }
        games.emplace_back(child);
        ++added;
    }
    return added;
}

const Game* GameManager::GetGame(std::int32_t id) const {
    for (const auto& game : games) {
        if (game.id == id) return &game;
    }
    return nullptr;
}

TS_REGISTER_MANAGER(GameManager)

}  // namespace twinsight
