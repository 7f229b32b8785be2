/*
 * Builds the path of a level's data.json in steps, game folder, relative path, full path, and
 * looks up the data folder anew on each call.
 */
#include "match/LevelDataFile.h"

#include "match/Game.h"
#include "platform/services/AppPaths.h"

namespace twinsight {

namespace {

// Empty means no override; the static is created on first use and holds the one value that
// DataFolder and SetDataFolder share.
std::filesystem::path& DataFolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

std::string LevelDataFile::Folder(const Game& game) {
    return "levels/" + game.formatedId() + "/set_" + std::to_string(game.currentSet);
}

// Indices count from 0, folders from 1: roundIndex 0 with levelId 2 ends in "round_1/3/data.json".
std::string LevelDataFile::RelativePath(const Game& game, int roundIndex, int levelId) {
    return Folder(game) + "/" + game.version() + "/round_" + std::to_string(roundIndex + 1) + "/" +
           std::to_string(levelId + 1) + "/data.json";
}

std::filesystem::path LevelDataFile::FullPath(const Game& game, int roundIndex, int levelId) {
    return DataFolder() / RelativePath(game, roundIndex, levelId);
}

std::filesystem::path LevelDataFile::DataFolder() {
    if (!DataFolderOverride().empty()) return DataFolderOverride();
    return AppPaths::DataFolder();
}

// Paths already returned are copies and keep the earlier folder.
void LevelDataFile::SetDataFolder(std::filesystem::path folder) {
    DataFolderOverride() = std::move(folder);
}

}  // namespace twinsight
