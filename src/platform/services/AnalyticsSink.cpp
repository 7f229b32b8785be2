/*
 * Appends analytics events as JSON lines to one file per sink. The named sinks are function-local
 * statics, built on first use, and all sinks share one folder override guarded by its own mutex.
 * LogEvent resolves the path on each call, so a SetFolder takes effect with the next event.
 */
#include "platform/services/AnalyticsSink.h"

#include <fstream>

#include "platform/Clock.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
std::mutex& FolderMutex() {
    static std::mutex m;
    return m;
}
// Empty until set: the application's logs folder then.
std::filesystem::path& FolderValue() {
    static std::filesystem::path folder;
    return folder;
}
}  // namespace

AnalyticsSink::AnalyticsSink(std::string fileName) : fileName_(std::move(fileName)) {}

AnalyticsSink& AnalyticsSink::Cloud() {
    static AnalyticsSink sink("analytics.jsonl");
    return sink;
}
AnalyticsSink& AnalyticsSink::Standard() {
    static AnalyticsSink sink("standard_events.jsonl");
    return sink;
}
AnalyticsSink& AnalyticsSink::Attribution() {
    static AnalyticsSink sink("attribution.jsonl");
    return sink;
}
AnalyticsSink& AnalyticsSink::Social() {
    static AnalyticsSink sink("social_events.jsonl");
    return sink;
}

void AnalyticsSink::SetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(FolderMutex());
    FolderValue() = folder;
}

// Copies the override under the lock and releases it before asking AppPaths, which does its own
// locking and may create folders.
std::filesystem::path AnalyticsSink::Folder() {
    {
        std::lock_guard lock(FolderMutex());
        if (!FolderValue().empty()) return FolderValue();
    }
    return AppPaths::LogsFolder();
}

std::filesystem::path AnalyticsSink::Path() const {
    return Folder() / fileName_;
}

void AnalyticsSink::LogEvent(const std::string& event, const nlohmann::json& params) {
    nlohmann::json line = {{"time", Clock::Current().UnixSeconds()},
                           {"event", event},
                           {"params", params.is_null() ? nlohmann::json::object() : params}};
    const auto path = Path();
    // One lock per sink keeps lines from different threads from mixing in its file.
    std::lock_guard lock(mutex_);
    std::error_code ec;
    // The error code is not examined here: a folder that could not be made shows up as a stream
    // that fails to open.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::app);
    if (!out) {
        Log::Warn("analytics: cannot write " + path.string());
        return;
    }
    // Replacement of bad UTF-8 keeps a malformed name from losing the line.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace twinsight
