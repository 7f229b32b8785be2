#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twinsight {

class DataSnapshot;

// The fetch of one key below the "config" node. An absent key is read again
// up to five times, 2 seconds apart (a freshly seeded configuration may not
// be visible at once); a failed read is not retried. The handler then gets
// the snapshot (or null after a failure) exactly once.
//
// Two fetch chains may reach the same loader (a reloaded loading scene
// fetches again while the first fetch still reads): a Start while a read or
// a retry wait is under way does not read again but waits for it, so every
// Start ends in exactly one call of its onLoadNext.
class ConfigLoader : public std::enable_shared_from_this<ConfigLoader> {
  public:
    using Handler = std::function<void(const DataSnapshot* snapshot)>;

    ConfigLoader(std::string key, Handler onComplete);
    ~ConfigLoader();

    // Reads the key once; calls onLoadNext after a retry has been counted or
    // after the handler ran (completed is then set). On a completed loader
    // onLoadNext runs at once.
    void Start(std::function<void()> onLoadNext);
    // Counts a retry, logs it and calls onLoadNext (and every continuation
    // that waited for the same read).
    void Retry(std::function<void()> onLoadNext);

    // Seconds between the reads of an absent key.
    static constexpr double kRetryWaitSeconds = 2.0;
    // Retries before an absent key is given up (six reads in all).
    static constexpr std::int32_t kMaxRetries = 5;

    bool completed = false;
    std::int32_t tryCount = 0;
    Handler onComplete;
    std::string key;

  private:
    // Continuations of the Start calls that wait for the read (or the retry
    // wait) under way; empty when none is.
    std::vector<std::function<void()>> waiting_;
    bool busy_ = false;
    // Ends the read under way: every waiting continuation runs once.
    void Release();
};

}  // namespace twinsight
