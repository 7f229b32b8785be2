#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace twinsight {

// A level's data file (data.json: the zones and the difficulty of every
// difference) read and checked: the download checks every level it unpacks,
// match setup every level of a round, the picture sides the level on screen.
// Where the file lies is LevelDataFile's.
class LevelData {
  public:
    // The most differences a level may list; their ids run below it.
    static constexpr std::size_t kMaxDifferences = 64;

    // The file decoded as ASCII and parsed; nullopt with `error` set when it
    // cannot be read, is not ASCII text, has text after a NUL byte, is not
    // a JSON object or its zones are out of bounds (ZonesProblem).
    static std::optional<nlohmann::json> Read(const std::filesystem::path& file,
                                              std::string& error);
    // The checks of Read on bytes already in memory; `name` (the file they
    // came from) only goes into `error`.
    static std::optional<nlohmann::json> Parse(const std::string& bytes, const std::string& name,
                                               std::string& error);

    // Why the zones of a level data object cannot be played, or "": one to
    // kMaxDifferences objects, each with an id from 0 below kMaxDifferences
    // that no other repeats, whole numbers for type and difficulty, a
    // rotation of -2 to 2 half-turns, a centre inside the picture (0 to 1)
    // and a size above 0 up to the picture's (missing keys read as 0).
    static std::string ZonesProblem(const nlohmann::json& data);
};

}  // namespace twinsight
