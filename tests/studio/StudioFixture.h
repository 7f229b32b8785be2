/*
 * Gives the studio tests their content builds and small file helpers. BuildInto() writes a
 * settings file, runs ContentBuilder and fails the running test on error; SmallBuild() uses it
 * once and shares the result with every later caller in the same process. The byte helpers read
 * and write whole files, and Snapshot() turns a folder into a map for comparing builds.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "support/TempDir.h"

namespace twinsight::studio::testing {

// It is 28 characters long, the length the roster test demands of every opponent uuid.
inline constexpr const char* kReservedUuid = "TestReservedOpponent00000001";

// A settings file holding only what the studio reads.
inline std::filesystem::path WriteSettings(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto file = folder / "settings.json";
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file) << "{\"reservedOpponentUuid\": \"" << kReservedUuid << "\"}\n";
    return file;
}

// Builds games first..last with `seed` into `out`; fails the test on error.
inline void BuildInto(const std::filesystem::path& out, int first, int last, uint64_t seed = 1,
                      int threads = 0) {
    BuildOptions options;
    options.out = out;
    options.seed = seed;
    options.firstGame = first;
    options.lastGame = last;
    options.threads = threads;
    // The settings go beside the output folder, not into it: for "one" the folder is
    // "settings-one". Snapshots of the output stay free of them, and two builds under one parent
    // do not share a file.
    options.settings = WriteSettings(out.parent_path() / ("settings-" + out.filename().string()));
    BuildStats stats;
    std::string error;
    // A failed ASSERT returns from this function only, which is why it must return void; the
    // caller carries on.
    ASSERT_TRUE(ContentBuilder::Build(options, stats, error)) << error;
}

// The content of games 0-2, built once for the whole test binary.
inline const std::filesystem::path& SmallBuild() {
    // The temporary folder must be declared before the path made from it. Being static, it lasts
    // until the process ends, so the returned reference stays usable in every test.
    static twinsight::testing::TempDir dir;
    static bool built = false;
    static std::filesystem::path out = dir / "content";
    if (!built) {
        BuildInto(out, 0, 2);
        built = true;
    }
    return out;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector and no error, so callers notice it by
    // size or by a failing decode.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& file) {
    auto b = ReadBytes(file);
    return std::string(b.begin(), b.end());
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Every file below `root` (relative path → bytes).
inline std::map<std::string, std::vector<uint8_t>> Snapshot(const std::filesystem::path& root) {
    // Keys are relative to the root, so the same file has the same key in two builds made in
    // different places.
    std::map<std::string, std::vector<uint8_t>> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), root).string()] = ReadBytes(e.path());
    return files;
}

}  // namespace twinsight::studio::testing
