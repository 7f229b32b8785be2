#pragma once

#include <filesystem>
#include <string>

namespace twinsight {

class Game;

// Where a level's extracted data file (data.json: the zones and the
// difficulty of every difference) lies below the persistent data folder.
// Match setup reads it (LevelData) for every level of a round; the picture
// sides read it for the level on screen.
class LevelDataFile {
  public:
    // "levels/" + formatedId + "/set_" + currentSet.
    static std::string Folder(const Game& game);
    // Folder + "/" + version + "/round_" + (roundIndex + 1) + "/" +
    // (levelId + 1) + "/data.json".
    static std::string RelativePath(const Game& game, int roundIndex, int levelId);
    // The persistent data folder joined with RelativePath.
    static std::filesystem::path FullPath(const Game& game, int roundIndex, int levelId);

    // The persistent data folder the paths are resolved against.
    static std::filesystem::path DataFolder();
    // Overrides the data folder (tests; an empty path restores the default).
    static void SetDataFolder(std::filesystem::path folder);
};

}  // namespace twinsight
