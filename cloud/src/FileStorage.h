#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace twinsight::cloud {

// The cloud's file storage: objects named by slash paths
// ("levels/game_3.zip", "users_images/custom/<uid>.jpg") kept as files below
// one folder. Names that could leave that folder are refused; writes go to a
// temporary file that is synced and renamed, so a reader never sees half a file.
class FileStorage {
  public:
    explicit FileStorage(std::filesystem::path root) : root_(std::move(root)) {}

    // The file of an object name; nullopt with *error when the name is not a
    // plain relative path ("..", ".", empty parts, backslashes, control characters).
    std::optional<std::filesystem::path> Resolve(const std::string& name, std::string* error) const;
    std::optional<std::string> Read(const std::string& name, std::string* error) const;
    bool Write(const std::string& name, const std::string& bytes, std::string* error) const;
    // Copies every regular file below folder into storage under the same names.
    bool Import(const std::filesystem::path& folder, std::string* error) const;
    // A content type for a download, from the name's extension.
    static std::string ContentType(const std::string& name);

  private:
    std::filesystem::path root_;
};

}  // namespace twinsight::cloud
