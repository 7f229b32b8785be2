/*
 * Writes log lines to standard error, to a file and to registered sinks, with one process-wide
 * LogState and its mutex behind them. Info, Warn and Error go through Write, which prints under
 * the lock and calls the sinks after releasing it. Capture registers a sink of its own that
 * collects lines in memory until the object is destroyed.
 */
#include "platform/services/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

namespace twinsight {

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool toStderr = true;
    int nextSink = 1;
    // Ids grow, so walking the map calls sinks in the order they were added. Shared ownership
    // keeps a sink alive while Write is still calling it after RemoveSink.
    std::map<int, std::shared_ptr<Log::Sink>> sinks;
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging works during exit
    return *state;
}

std::string Timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Leaves the milliseconds within the current second: a count ending in 4007 gives 7, printed
    // as 007.
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Info:
            return "info";
        case Level::Warn:
            return "warn";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Log::Info(const std::string& line) {
    Write(Level::Info, line);
}
void Log::Warn(const std::string& line) {
    Write(Level::Warn, line);
}
void Log::Error(const std::string& line) {
    Write(Level::Error, line);
}

void Log::Write(Level level, const std::string& line) {
    LogState& state = State();
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        // One lock spans both outputs, so lines from different threads do not mix and come in the
        // same order in each.
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.toStderr) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        if (state.file.is_open()) {
            state.file << Timestamp() << " [" << LevelName(level) << "] " << line << '\n';
            state.file.flush();
        }
        sinks.reserve(state.sinks.size());
        for (auto& [id, sink] : state.sinks) sinks.push_back(sink);
    }
    // Hooks run outside the lock so that a hook may log itself.
    for (auto& sink : sinks) (*sink)(level, line);
}

bool Log::OpenFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error code is not looked at, because a folder that could not be made shows up as a
    // failed open below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    LogState& state = State();
    bool opened = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.file.is_open()) state.file.close();
        state.file.clear();
        state.file.open(file, std::ios::app);
        opened = state.file.is_open();
    }
    // Warn locks the same mutex, which is not recursive, so this call has to stay outside the
    // block above.
    if (!opened) Warn("log: cannot open " + file.string() + ", logging to standard error only");
    return opened;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.file.is_open()) state.file.close();
}

void Log::SetStderr(bool enabled) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.toStderr = enabled;
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Ids are not reused, so removing one twice cannot hit a newer sink.
    const int id = state.nextSink++;
    state.sinks[id] = std::make_shared<Sink>(std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.sinks.erase(id);
}

struct Log::Capture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

Log::Capture::Capture() : state_(std::make_shared<State>()) {
    // The sink holds only a weak pointer: a Write that copied the sink before RemoveSink may still
    // call it after the Capture is gone, and then lock() yields null and the line is dropped.
    std::weak_ptr<State> weak = state_;
    id_ = AddSink([weak](Level, const std::string& line) {
        if (auto s = weak.lock()) {
            std::lock_guard<std::mutex> lock(s->mutex);
            s->lines.push_back(line);
        }
    });
}

Log::Capture::~Capture() {
    RemoveSink(id_);
}

std::vector<std::string> Log::Capture::Lines() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The copy is made before the lock is released.
    return state_->lines;
}

bool Log::Capture::Contains(const std::string& part) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (const auto& line : state_->lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void Log::Capture::Clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace twinsight
