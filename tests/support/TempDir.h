#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace twinsight::testing {

// A fresh folder under the system's temp dir, removed with everything in it
// when the object goes away.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        std::mt19937_64 gen(rd());
        path_ =
            std::filesystem::temp_directory_path() / ("twinsight-test-" + std::to_string(gen()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& child) const { return path_ / child; }

  private:
    std::filesystem::path path_;
};

}  // namespace twinsight::testing
