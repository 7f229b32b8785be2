#pragma once

#include <functional>
#include <mutex>
#include <string>

namespace twinsight::cloud {

// The cloud's log: one line per request and the errors, handed to the sink
// the deployment chose (stderr by default). Control characters in a line are
// replaced, so a request path cannot forge further lines.
class CloudLog {
  public:
    explicit CloudLog(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
    void Write(const std::string& line);
    // A request path fit for the log: a segment that could be a token (40
    // or more characters of the token alphabets, as the cloud's own tokens
    // and identity tokens are) is written as "<redacted>", for a client that
    // put a secret where the path goes.
    static std::string PathForLog(const std::string& path);

  private:
    std::mutex mutex_;
    std::function<void(const std::string&)> sink_;
};

}  // namespace twinsight::cloud
