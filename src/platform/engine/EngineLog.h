#pragma once

#include <string>

namespace twinsight {

// The engine's way to the debug log: the shared Log service when it is part
// of the build, standard error otherwise.
struct EngineLog {
    static void Info(const std::string& line);
    static void Warn(const std::string& line);
    static void Error(const std::string& line);
};

}  // namespace twinsight
