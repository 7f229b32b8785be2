#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace twinsight::testing {

// Keeps what the suite logs, and the secrets it handed out, in the build
// tree (TS_BINARY_DIR/test-logs), so that one check at the end of the run
// can look for any secret in any log line: cloud log lines of in-process
// servers, the output of cloud processes, the game's log lines. Without
// TS_BINARY_DIR (a test binary run by hand) nothing is kept.
class TestLogs {
  public:
    // The folder, created on first use; empty when the suite keeps no logs.
    static std::filesystem::path Dir() {
        const char* bin = std::getenv("TS_BINARY_DIR");
        if (!bin) return {};
        std::filesystem::path dir = std::filesystem::path(bin) / "test-logs";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        return dir;
    }
    // The file a log of `kind` from this process goes to.
    static std::filesystem::path File(const std::string& kind) {
        std::filesystem::path dir = Dir();
        if (dir.empty()) return {};
        return dir / (kind + "-" + std::to_string(::getpid()) + ".log");
    }
    static void Append(const std::string& kind, const std::string& line) {
        Write(File(kind), line);
    }
    // Notes a secret (a password, a token) that no log may contain.
    static void RecordSecret(const std::string& secret) {
        if (secret.size() >= 6)
            Write(Dir().empty() ? std::filesystem::path() : File("secrets"), secret);
    }

  private:
    static void Write(const std::filesystem::path& file, const std::string& line) {
        if (file.empty()) return;
        static std::mutex mutex;
        std::lock_guard<std::mutex> lock(mutex);
        std::ofstream(file, std::ios::app) << line << '\n';
    }
};

}  // namespace twinsight::testing
