/*
 * Builds the path of a level's data file from the state of a game copy, then reads and checks the
 * file. FullPath joins the data folder, or its override, with the relative path; Read loads the
 * bytes and hands them to Parse. The path depends on the game's currentSet, which must be set
 * first. Failures come back as nullopt with a message in error.
 */
#include "match/LevelDataFile.h"

#include <fstream>
#include <sstream>

#include "match/Game.h"
#include "platform/services/AppPaths.h"

namespace twinsight {

namespace {

// The folder is a function-local static, so it is created on first use and one override holds for
// the whole process.
std::filesystem::path& DataFolderOverride() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

std::string LevelDataFile::Folder(const Game& game) {
    return "levels/" + game.formatedId() + "/set_" + std::to_string(game.currentSet);
}

// Both numbers go up by one because folders count from 1: game 7 with set 0, round index 0 and
// level id 2 ends in "/round_1/3/data.json" below "levels/00007/set_0".
std::string LevelDataFile::RelativePath(const Game& game, int roundIndex, int levelId) {
    return Folder(game) + "/" + game.version() + "/round_" + std::to_string(roundIndex + 1) + "/" +
           std::to_string(levelId + 1) + "/data.json";
}

std::filesystem::path LevelDataFile::FullPath(const Game& game, int roundIndex, int levelId) {
    return DataFolder() / RelativePath(game, roundIndex, levelId);
}

std::optional<nlohmann::json> LevelDataFile::Read(const std::filesystem::path& file,
                                                  std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "could not open " + file.string();
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return Parse(buffer.str(), file.string(), error);
}

std::optional<nlohmann::json> LevelDataFile::Parse(const std::string& bytes,
                                                   const std::string& name, std::string& error) {
    for (unsigned char c : bytes) {
        // This also refuses a UTF-8 byte order mark, whose first byte is 0xEF.
        if (c >= 0x80) {
            error = "not ASCII text: " + name;
            return std::nullopt;
        }
    }
    // The parser takes a NUL byte for the end of its input, so whatever
    // follows one would go unread; NUL bytes at the very end are only
    // padding.
    const std::size_t nul = bytes.find('\0');
    // For example "{}" followed by two NUL bytes passes, while "{}", a NUL and "x" is refused with
    // offset 2.
    if (nul != std::string::npos && bytes.find_first_not_of('\0', nul) != std::string::npos) {
        error = "text after a NUL byte at offset " + std::to_string(nul) + ": " + name;
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next check
    // catches together with valid JSON that is an array or a plain value.
    nlohmann::json data = nlohmann::json::parse(bytes, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        error = "not a level data object: " + name;
        return std::nullopt;
    }
    return data;
}

std::filesystem::path LevelDataFile::DataFolder() {
    if (!DataFolderOverride().empty()) return DataFolderOverride();
    return AppPaths::DataFolder();
}

void LevelDataFile::SetDataFolder(std::filesystem::path folder) {
    DataFolderOverride() = std::move(folder);
}

}  // namespace twinsight
