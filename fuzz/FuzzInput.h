#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/services/TreeValues.h"

namespace twinsight::fuzz {

// The bytes of one fuzz input as text.
inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input as the JSON value a reader would get: parsed the way the game and
// the cloud parse what they receive (bounded), or nullopt when it is none.
inline std::optional<nlohmann::json> Json(const uint8_t* data, size_t size) {
    auto value = TreeValues::Parse(Text(data, size), TreeValues::kMaxTreeDepth + 1);
    if (!value) return std::nullopt;
    return std::move(*value);
}

// A folder of this process for what readers write or take as files, in
// memory when the machine has a memory-backed /dev/shm (a target writes there
// for every input; a disk would bound how many it tries), removed at exit.
inline const std::filesystem::path& Scratch() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::error_code ec;
            std::filesystem::path base = "/dev/shm";
            if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
                base = std::filesystem::temp_directory_path();
            path = base / ("twinsight-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes the input to a file in Scratch() and answers its path.
inline std::filesystem::path File(const std::string& name, const uint8_t* data, size_t size) {
    auto file = Scratch() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

}  // namespace twinsight::fuzz
