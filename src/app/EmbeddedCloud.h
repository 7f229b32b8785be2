#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Status.h"

namespace twinsight {

struct LaunchOptions;

namespace cloud {
class CloudServer;
}

// Decides which cloud this run of the game talks to and points the cloud
// clients at it. With `--cloud URL` that is the named cloud. Otherwise the
// game hosts its own: a twinsight-cloud in this process on 127.0.0.1 (a
// random port) over the store in the application root's "cloud/" folder,
// seeded from the generated content when the store is new or the content
// has changed since the last seed (seeding replaces the config tree and the
// storage files; players' data is never touched).
//
// The account client gets a session file in the application root (one per
// cloud), so a signed-in player stays signed in across runs: Start signs the
// kept session in again before it returns.
class EmbeddedCloud {
  public:
    struct Options {
        std::string cloudUrl;              // `--cloud URL`; empty: embedded
        std::filesystem::path root;        // the application root
        std::filesystem::path contentDir;  // the generated content (TS_CONTENT_DIR)
    };

    EmbeddedCloud();
    ~EmbeddedCloud();
    EmbeddedCloud(const EmbeddedCloud&) = delete;
    EmbeddedCloud& operator=(const EmbeddedCloud&) = delete;

    // Options from the command line (`--cloud URL`), the application root in
    // force (after LaunchOptions::Apply) and TS_CONTENT_DIR.
    static Options FromLaunch(const LaunchOptions& launch);

    // Starts (or joins) the cloud and installs the default connection and
    // account client. A failure when the embedded cloud cannot start or the
    // URL is not an http(s) address; a failed seed is only logged (the game
    // then runs on whatever the store holds).
    Status Start(const Options& options);
    // Stops the embedded server (nothing for a remote cloud). Idempotent.
    void Stop();

    bool IsEmbedded() const { return server_ != nullptr; }
    std::string BaseUrl() const { return baseUrl_; }

  private:
    void SeedIfNeeded(const Options& options, const std::filesystem::path& store);

    std::unique_ptr<cloud::CloudServer> server_;
    std::string baseUrl_;
};

}  // namespace twinsight
