#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "CloudServer.h"
#include "PushKeys.h"
#include "TreePath.h"
#include "WriteQueue.h"

namespace twinsight::cloud {

// Push messages by topic. A message an operator sends to a topic is
// committed under the internal instance "_push" at <topic>/<push key> and
// removed again at once, so every process sharing the store sees it pass on
// its change feed and nothing piles up. A device subscribes by listening to
// /push/<topic>: the stream opens with a "subscribed" event and then carries
// one "message" event per message sent while it is open.
//
// Sending needs the operator key of the settings ("operatorKey") as the
// bearer token; a cloud without one accepts no messages.
class PushTopics {
  public:
    static constexpr const char* kInstance = "_push";
    // Longest title or body of a notification, and most data pairs.
    static constexpr size_t kMaxText = 4096;
    static constexpr size_t kMaxDataPairs = 64;

    struct Answer {
        int status = 200;
        nlohmann::json body;
    };

    PushTopics(WriteQueue& writes, PushKeys& keys, const CloudServerOptions& options);

    // Sends {"notification": {"title", "body"[, "android_channel_id"]},
    // "data": {key: text}, "link": text} (each part optional, not all absent)
    // to `topic` when `authorization` is "Bearer <operator key>".
    Answer Send(const std::string& topic, const std::string& authorization,
                const std::string& body);

    // Letters, digits, '-', '_', '.', '~'; 1 to 200 characters.
    static bool IsTopic(const std::string& topic);
    // The node a topic's messages pass through.
    static TreePath TopicPath(const std::string& topic);
    // Turns the value-listener events of a topic node into the push stream's
    // events (one translator per stream: it keeps whether the first event
    // has been seen).
    static std::function<std::string(const std::string&)> Translator();

  private:
    WriteQueue& writes_;
    PushKeys& keys_;
    const CloudServerOptions& options_;
};

}  // namespace twinsight::cloud
