/*
 * Sends engine log lines to the Log service if its header is found at compile time, and otherwise
 * to standard error with a level tag.
 */
#include "platform/engine/EngineLog.h"

#if __has_include("platform/services/Log.h")
#include "platform/services/Log.h"
#define TS_ENGINE_HAS_LOG 1
#else
#include <cstdio>
#endif

namespace twinsight {

#ifdef TS_ENGINE_HAS_LOG
void EngineLog::Info(const std::string& line) { Log::Info(line); }
void EngineLog::Warn(const std::string& line) { Log::Warn(line); }
void EngineLog::Error(const std::string& line) { Log::Error(line); }
#else
// The text is an argument, not the format, so a percent sign prints unchanged.
void EngineLog::Info(const std::string& line) { std::fprintf(stderr, "[info] %s\n", line.c_str()); }
void EngineLog::Warn(const std::string& line) { std::fprintf(stderr, "[warn] %s\n", line.c_str()); }
void EngineLog::Error(const std::string& line) { std::fprintf(stderr, "[error] %s\n", line.c_str()); }
#endif

}  // namespace twinsight
