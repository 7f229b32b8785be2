#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace twinsight {

class Game;

// Where a level's extracted data file (data.json: the zones and the
// difficulty of every difference) lies below the persistent data folder,
// and reading it. Match setup reads it for every level of a round; the
// picture sides read it for the level on screen.
class LevelDataFile {
  public:
    // "levels/" + formatedId + "/set_" + currentSet.
    static std::string Folder(const Game& game);
    // Folder + "/" + version + "/round_" + (roundIndex + 1) + "/" +
    // (levelId + 1) + "/data.json".
    static std::string RelativePath(const Game& game, int roundIndex, int levelId);
    // The persistent data folder joined with RelativePath.
    static std::filesystem::path FullPath(const Game& game, int roundIndex, int levelId);

    // The file decoded as ASCII and parsed; nullopt with `error` set when it
    // cannot be read, is not ASCII text, has text after a NUL byte or is not
    // a JSON object.
    static std::optional<nlohmann::json> Read(const std::filesystem::path& file,
                                              std::string& error);
    // The checks of Read on bytes already in memory; `name` (the file they
    // came from) only goes into `error`.
    static std::optional<nlohmann::json> Parse(const std::string& bytes, const std::string& name,
                                               std::string& error);

    // The persistent data folder the paths are resolved against.
    static std::filesystem::path DataFolder();
    // Overrides the data folder (tests; an empty path restores the default).
    static void SetDataFolder(std::filesystem::path folder);
};

}  // namespace twinsight
