#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/cloud/CloudHttp.h"
#include "platform/cloud/EventStreamParser.h"

namespace twinsight {

// Push messages on the desktop: each topic the game subscribes to is an
// event stream of the cloud ("/push/<topic>"), and every "message" event on
// it is one push message, handed to onMessageReceived on the UI thread. A
// stream that ends (the cloud stopped, the network went away) is opened
// again after a pause, so messages resume when the cloud is back.
//
// The registration token is a per-installation identifier kept beside the
// device id; like every token it is never logged in full (Redacted).
class PushMessaging {
  public:
    struct Notification {
        std::string title;
        std::string body;
        std::string androidChannelId;  // empty when the message names none
    };
    struct Message {
        std::optional<Notification> notification;
        std::string from;  // "/topics/<topic>"
        std::string link;  // empty when none
        std::string messageId;
        std::map<std::string, std::string> data;
    };
    using MessageHandler = std::function<void(const Message&)>;
    using TokenHandler = std::function<void(const std::string& token)>;

    // Seconds before a lost topic stream is opened again; the pause doubles
    // with each failure in a row, up to kMaxReopenSeconds.
    static constexpr double kReopenSeconds = 3.0;
    static constexpr double kMaxReopenSeconds = 60.0;

    // The process-wide messaging on the default cloud connection.
    static PushMessaging& Main();
    // On `connection`; null: the default connection in force at the first
    // subscription after UnsubscribeAll.
    explicit PushMessaging(std::shared_ptr<CloudConnection> connection);
    ~PushMessaging();
    PushMessaging(const PushMessaging&) = delete;
    PushMessaging& operator=(const PushMessaging&) = delete;

    // Set before subscribing; the token handler gets the token at once.
    void SetHandlers(MessageHandler onMessage, TokenHandler onToken);
    // Opens the topic's stream; `done(true)` once the cloud accepted it,
    // `done(false)` when it refused or could not be reached (the stream is
    // still opened again later). A topic is subscribed at most once.
    void Subscribe(const std::string& topic, std::function<void(bool)> done);
    // The desktop shows no system notifications of its own: always granted.
    void RequestPermission(std::function<void(bool)> done);
    // Closes every topic stream (sign-out, tests).
    void UnsubscribeAll();

    // The installation's registration token (made on first use).
    std::string Token() const;
    // The first characters of a token followed by "…", for log lines.
    static std::string Redacted(const std::string& token);
    // A message from the data of one stream event; none when it is not a
    // JSON object.
    static std::optional<Message> Parse(const std::string& data);

  private:
    struct Topic {
        std::string name;
        CloudHttp::StreamId stream = 0;
        EventStreamParser parser;
        std::function<void(bool)> pendingDone;
        int failures = 0;  // stream ends in a row without a subscription
    };
    void Open(const std::string& topic);
    void OnBytes(const std::string& topic, const std::string& bytes);
    void OnEnd(const std::string& topic, const CloudResult& result);
    void ScheduleReopen(const std::string& topic, double seconds);
    void TimerLoop();
    // Opens the topic's stream again unless it was opened or dropped meanwhile.
    void ReopenIfClosed(const std::string& topic);

    std::shared_ptr<CloudConnection> connection_;
    std::shared_ptr<CloudHttp> http_;
    Lifetime lifetime_;
    MessageHandler onMessage_;
    TokenHandler onToken_;
    std::map<std::string, Topic> topics_;

    // Reopening waits on its own thread, which posts to the UI thread.
    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> reopen_;
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace twinsight
