#pragma once

#include <iostream>
#include <string>

namespace twinsight::corelog {

// Stand-in for the platform debug log until it is available to core code.
inline void Info(const std::string& line) { std::cerr << "[info] " << line << '\n'; }
inline void Warn(const std::string& line) { std::cerr << "[warn] " << line << '\n'; }
inline void Error(const std::string& line) { std::cerr << "[error] " << line << '\n'; }

}  // namespace twinsight::corelog
