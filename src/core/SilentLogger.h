#pragma once

#include <string>

namespace twinsight {

// A logger for the social network layer that discards every message; the
// sign-in buttons install it so that the layer's chatter (which may carry
// tokens) never reaches the debug log.
class SilentLogger {
  public:
    virtual ~SilentLogger() = default;
    virtual void Log(const std::string&) {}
    virtual void Info(const std::string&) {}
    virtual void Warn(const std::string&) {}
    virtual void Error(const std::string&) {}
};

}  // namespace twinsight
