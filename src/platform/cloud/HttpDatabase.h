#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/cloud/CloudHttp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/EventStreamParser.h"
#include "platform/cloud/ListenedValue.h"

namespace twinsight {

// A database instance of twinsight-cloud over its REST protocol: a node is
// "<instance>/<path>.json"; GET reads, PUT sets, PATCH updates children,
// POST pushes, DELETE removes, and a GET asking for text/event-stream is the
// value listener (a first "put" of the whole value, then "put"/"patch"
// events with relative paths, and keep-alives while idle).
class HttpDatabase : public Database {
  public:
    // `instanceUrl`: "users", "/db/users" or "http://host:port/db/users";
    // resolved against the connection's base URL at each call, so the base
    // may be set after the instance was made.
    HttpDatabase(std::shared_ptr<CloudConnection> connection, std::string instanceUrl);
    ~HttpDatabase() override;

    void Get(const std::string& path, ValueCompletion done) override;
    void Set(const std::string& path, const nlohmann::json& value, Completion done) override;
    void Update(const std::string& path, const nlohmann::json& children, Completion done) override;
    void Push(const std::string& path, const nlohmann::json& value, PushCompletion done) override;
    void Remove(const std::string& path, Completion done) override;
    ListenerId Listen(const std::string& path, ValueCompletion onValue) override;
    void StopListening(ListenerId id) override;

    // Cancels every call in flight (their completions see a cancellation)
    // and ends every listener without calling it again.
    void CancelAll();
    size_t ListenerCount() const { return listeners_.size(); }

    // "<instance root>/<percent-encoded path>.json".
    std::string NodeUrl(const std::string& path) const;
    // The instance root for a URL given as name, path or absolute URL.
    static std::string InstanceRoot(const std::string& instanceUrl);

  private:
    struct Listener {
        ValueCompletion onValue;
        std::string key;
        std::string path;
        bool retried = false;  // reopened once after renewing the token
        int reconnects = 0;    // reopened after the connection dropped, since the last event
        CloudHttp::StreamId stream = 0;
        EventStreamParser parser;
        ListenedValue value;
        bool delivered = false;
        nlohmann::json last;
    };

    void Write(const std::string& method, const std::string& path, const nlohmann::json& value,
               std::function<void(const CloudHttpAnswer&)> done);
    void Open(ListenerId id, Listener& listener);
    void Reconnect(ListenerId id, Listener& listener);
    // A dropped stream is reopened this many times (waits of 0.25, 0.5, 1, 2 s).
    static constexpr int kReconnectAttempts = 4;
    static constexpr double kFirstReconnectSeconds = 0.25;
    void OnStreamBytes(ListenerId id, const std::string& bytes);
    void OnStreamEnd(ListenerId id, const CloudResult& result);
    void FailListener(ListenerId id, const CloudResult& result);

    std::shared_ptr<CloudHttp> http_;
    std::string instanceUrl_;
    ListenerId nextListener_ = 1;
    std::map<ListenerId, std::shared_ptr<Listener>> listeners_;
};

}  // namespace twinsight
