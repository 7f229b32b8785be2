#pragma once

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight {

// One analytics destination of the game (the cloud analytics service, the
// platform's standard game events, the attribution service, the social
// SDK's app events). On our machines each is a JSON-lines file under the
// logs folder, one file per sink: every event is one line
// {"time": unix seconds, "event": name, "params": {...}}. Writing never
// fails the caller: an unwritable folder costs a log line, not the event's
// caller.
class AnalyticsSink {
  public:
    // `fileName` is the file below the sinks' folder ("analytics.jsonl").
    explicit AnalyticsSink(std::string fileName);

    // The four sinks of the game.
    static AnalyticsSink& Cloud();        // logs/analytics.jsonl
    static AnalyticsSink& Standard();     // logs/standard_events.jsonl
    static AnalyticsSink& Attribution();  // logs/attribution.jsonl
    static AnalyticsSink& Social();       // logs/social_events.jsonl

    // The folder all sinks write into: the application's logs folder unless
    // another was set (tests set a temp folder; an empty path goes back).
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();

    // Appends one event line. `params` should be an object (null is written
    // as an empty object).
    void LogEvent(const std::string& event, const nlohmann::json& params = nullptr);

    std::filesystem::path Path() const;

  private:
    std::string fileName_;
    std::mutex mutex_;
};

}  // namespace twinsight
