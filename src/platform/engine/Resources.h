#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace twinsight {

// The engine's view of the resource files: ResourcePaths finds them (the
// committed resources, then the generated content); this adds the file
// kinds each loader accepts and the wording of "not found" messages.
class Resources {
  public:
    static Resources& Main();

    // The file for `path` when it has one of `extensions` (each with its dot;
    // "" accepts a file named exactly as the path).
    std::optional<std::filesystem::path> Find(const std::string& path,
                                              const std::vector<std::string>& extensions) const;
    // The file names that `path` could have had (for messages about missing files).
    std::string Describe(const std::string& path, const std::vector<std::string>& extensions) const;

    // Tells the loaders that the file behind `path` (a resource path or a
    // file of the data folder) changed or is gone, for instance because a
    // download replaced it: what they cached from it is dropped and read
    // again when next asked for. Loaders also notice changed files on their
    // own, within a second.
    void MarkChanged(std::string path) { changed_.push_back(std::move(path)); }
    // The paths marked since the last call (the texture cache, once a frame).
    std::vector<std::string> TakeChanged() {
        std::vector<std::string> out;
        out.swap(changed_);
        return out;
    }

    // Asks the loaders to have the picture `path` ready before it is first
    // drawn (a template names it): a picture that first shows mid-match
    // (a found zone's frame) is then not read from disk in that frame.
    void Expect(const std::string& path) {
        if (!path.empty() && !expected_.contains(path)) expected_.insert(path);
    }
    // The pictures expected since the last call (the texture cache, once a
    // frame).
    std::set<std::string, std::less<>> TakeExpected() {
        std::set<std::string, std::less<>> out;
        out.swap(expected_);
        return out;
    }

    // Puts a folder in front of the search roots (tests).
    void AddRoot(std::filesystem::path root);
    // Back to the built-in roots.
    void ResetRoots();

  private:
    std::vector<std::string> changed_;
    std::set<std::string, std::less<>> expected_;
};

}  // namespace twinsight
