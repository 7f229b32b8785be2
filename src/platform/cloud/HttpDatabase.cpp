#include "platform/cloud/HttpDatabase.h"

#include <chrono>
#include <thread>

#include "platform/engine/Dispatcher.h"
#include "platform/services/CloudPath.h"
#include "platform/services/TreeValues.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserTimer.h"
#endif

namespace twinsight {

namespace {

// "rooms/7/name" gives "name"; a path without a slash is its own key.
std::string LastKey(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

HttpDatabase::HttpDatabase(std::shared_ptr<CloudConnection> connection, std::string instanceUrl)
    : http_(CloudHttp::Create(std::move(connection))), instanceUrl_(std::move(instanceUrl)) {}

// Once a shared_ptr's last owner is gone, the weak pointers held by stream handlers no longer
// lock, so none of them re-enters the object during this cleanup.
HttpDatabase::~HttpDatabase() {
    CancelAll();
}

std::string HttpDatabase::InstanceRoot(const std::string& instanceUrl) {
    std::string root = instanceUrl;
    while (!root.empty() && root.back() == '/') root.pop_back();
    bool absolute = root.rfind("http://", 0) == 0 || root.rfind("https://", 0) == 0;
    if (!absolute && (root.empty() || root[0] != '/')) root = "/db/" + root;
    return root;
}

std::string HttpDatabase::NodeUrl(const std::string& path) const {
    std::string url = http_->Connection()->Resolve(InstanceRoot(instanceUrl_));
    // Segments are encoded one by one and joined with slashes added here. For instance "users" and
    // path "rooms/7", the result is the resolved "/db/users" followed by "/rooms/7.json".
    for (const auto& segment : CloudPath::Split(path))
        url += "/" + CloudPath::Encode(segment, false);
    return url + ".json";
}

void HttpDatabase::Get(const std::string& path, ValueCompletion done) {
    // The key is computed now and captured by value, since the caller's path string may be gone
    // when the answer arrives. The lambda does not use this object.
    http_->Send(
        "GET", NodeUrl(path), "", "", [done, key = LastKey(path)](const CloudHttpAnswer& answer) {
            if (!done) return;
            if (!answer.result.Succeeded()) return done(answer.result, DataSnapshot(key, nullptr));
            // A request can succeed and still carry a body that did not parse, which nlohmann
            // marks as discarded. It is reported as BadAnswer, so no snapshot is built from a
            // discarded value.
            if (answer.json.is_discarded()) {
                return done(CloudResult::Failure(
                                CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                "the database answered something that is not JSON", answer.status),
                            DataSnapshot(key, nullptr));
            }
            done(answer.result, DataSnapshot(key, answer.json));
        });
}

void HttpDatabase::Write(const std::string& method, const std::string& path,
                         const nlohmann::json& value,
                         std::function<void(const CloudHttpAnswer&)> done) {
    // The replace handler turns invalid UTF-8 into the replacement character; with the default
    // strict handler, dump would throw here. DELETE ignores the value and sends neither a body nor
    // a content type.
    std::string body = method == "DELETE"
                           ? ""
                           : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    http_->Send(method, NodeUrl(path), body, method == "DELETE" ? "" : "application/json",
                std::move(done));
}

void HttpDatabase::Set(const std::string& path, const nlohmann::json& value, Completion done) {
    Write("PUT", path, value, [done](const CloudHttpAnswer& answer) {
        if (done) done(answer.result);
    });
}

void HttpDatabase::Update(const std::string& path, const nlohmann::json& children,
                          Completion done) {
    Write("PATCH", path, children, [done](const CloudHttpAnswer& answer) {
        if (done) done(answer.result);
    });
}

void HttpDatabase::Push(const std::string& path, const nlohmann::json& value, PushCompletion done) {
    Write("POST", path, value, [done](const CloudHttpAnswer& answer) {
        if (!done) return;
        if (!answer.result.Succeeded()) return done(answer.result, "");
        const nlohmann::json& name = answer.json;
        // The order of these tests matters: operator[] on a const json needs an existing key, and
        // get<std::string>() throws on another type. The last test refuses a key that could not
        // serve as a path segment.
        if (!name.is_object() || !name.contains("name") || !name["name"].is_string() ||
            !DatabaseReference::IsValidSegment(name["name"].get<std::string>())) {
            return done(CloudResult::Failure(CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                             "the database answered a push without a usable key",
                                             answer.status),
                        "");
        }
        done(answer.result, name["name"].get<std::string>());
    });
}

void HttpDatabase::Remove(const std::string& path, Completion done) {
    Write("DELETE", path, nullptr, [done](const CloudHttpAnswer& answer) {
        if (done) done(answer.result);
    });
}

Database::ListenerId HttpDatabase::Listen(const std::string& path, ValueCompletion onValue) {
    // Ids only count up, so a late callback for a removed listener cannot reach a newer one.
    ListenerId id = nextListener_++;
    auto listener = std::make_shared<Listener>();
    listener->onValue = std::move(onValue);
    listener->key = LastKey(path);
    listener->path = path;
    // The entry has to be in the map before Open, because the stream handlers find the listener by
    // id and drop whatever belongs to an unknown one.
    listeners_[id] = listener;
    Open(id, *listener);
    return id;
}

void HttpDatabase::Open(ListenerId id, Listener& listener) {
    // The handlers may outlive this object; they find it through a weak pointer.
    std::weak_ptr<Database> self = weak_from_this();
    listener.stream = http_->OpenStream(
        NodeUrl(listener.path),
        [self, id](const std::string& bytes) {
            // The locked pointer also keeps the database alive while the handler runs, even if a
            // user callback releases the last other owner.
            if (auto db = self.lock())
                static_cast<HttpDatabase*>(db.get())->OnStreamBytes(id, bytes);
        },
        [self, id](const CloudResult& result) {
            if (auto db = self.lock())
                static_cast<HttpDatabase*>(db.get())->OnStreamEnd(id, result);
        });
}

void HttpDatabase::OnStreamBytes(ListenerId id, const std::string& bytes) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    // This copy keeps the listener alive when its own callback removes it from the map.
    std::shared_ptr<Listener> listener = it->second;
    // Events are collected first and handled after Feed has returned, so a user callback cannot
    // close or change the listener while its parser is still working.
    std::vector<EventStreamParser::Event> events;
    listener->parser.Feed(bytes, [&](const EventStreamParser::Event& e) { events.push_back(e); });
    for (const auto& event : events) {
        if (event.name == "keep-alive") continue;
        if (event.name == "cancel" || event.name == "auth_revoked") {
            // Parsing without exceptions: text that is not JSON gives a discarded value, which is
            // not a string, so the default wording is used.
            nlohmann::json why = nlohmann::json::parse(event.data, nullptr, false);
            std::string text =
                why.is_string() ? why.get<std::string>() : "the cloud ended the listener";
            // The cloud cancels a listener that fell too far behind: the
            // connection is as good as lost. A revoked token (the cloud ends
            // a stream when its token expires) is a refusal, renewed as any.
            if (event.name == "auth_revoked")
                return OnStreamEnd(id, CloudResult::Failure(CloudErrorKind::Http, 401, text, 401));
            return FailListener(id, CloudResult::Failure(CloudErrorKind::Transport,
                                                         CloudResult::kCodeNetwork, text));
        }
        if (event.name != "put" && event.name != "patch") continue;
        // {"path": ..., "data": <a node of the tree>}: one level above the deepest node.
        auto data = TreeValues::Parse(event.data, TreeValues::kMaxTreeDepth + 1);
        bool applied = data && (event.name == "put" ? listener->value.ApplyPut(*data)
                                                    : listener->value.ApplyPatch(*data));
        if (!applied) {
            return FailListener(id, CloudResult::Failure(
                                        CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                        "unreadable " + event.name + " event on a value listener"));
        }
        // The stream works: a later expiry of the token may be renewed again,
        // and a later drop of the connection reconnected again.
        listener->retried = false;
        listener->reconnects = 0;
        nlohmann::json value = listener->value.Value();
        // An event that leaves the value unchanged is not reported. The delivered flag is needed
        // because last starts as null: without it, the first null value of an absent node would
        // look like a repeat and the caller would hear nothing.
        if (listener->delivered && value == listener->last) continue;
        listener->delivered = true;
        listener->last = value;
        if (listener->onValue)
            listener->onValue(CloudResult::Ok(), DataSnapshot(listener->key, value));
        // The callback may have removed this listener.
        if (listeners_.find(id) == listeners_.end()) return;
    }
}

void HttpDatabase::OnStreamEnd(ListenerId id, const CloudResult& result) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    std::shared_ptr<Listener> listener = it->second;
    auto refresher = http_->Connection()->Refresher();
    // Renewal is tried once per applied event: retried stays set until OnStreamBytes applies a put
    // or patch. A second 401 before that falls through to the checks below instead of renewing in
    // a loop.
    if (result.code == 401 && !listener->retried && refresher) {
        // An expired token: renew it and listen again, once.
        listener->retried = true;
        http_->CloseStream(listener->stream);
        listener->stream = 0;
        std::weak_ptr<Database> self = weak_from_this();
        refresher([self, id, result](bool refreshed) {
            auto db = self.lock();
            if (!db) return;
            auto* me = static_cast<HttpDatabase*>(db.get());
            auto again = me->listeners_.find(id);
            if (again == me->listeners_.end()) return;
            // When the renewal fails, the caller gets the original refusal.
            if (!refreshed) return me->FailListener(id, result);
            me->Open(id, *again->second);
        });
        return;
    }
    CloudResult failure = result;
    // A listener is meant to run until it is stopped, so even an orderly end of the stream counts
    // as a loss. Making it a Transport failure lets it take the reconnect path below.
    if (failure.Succeeded()) {
        failure = CloudResult::Failure(CloudErrorKind::Transport, CloudResult::kCodeNetwork,
                                       "the cloud closed the value listener");
    }
    // With reconnects at 0 to 3 the stream is tried again; at 4 the listener fails. An applied
    // event sets the count back to 0.
    if (failure.kind == CloudErrorKind::Transport && listener->reconnects < kReconnectAttempts)
        return Reconnect(id, *listener);
    FailListener(id, failure);
}

void HttpDatabase::Reconnect(ListenerId id, Listener& listener) {
    // The connection dropped (the cloud restarted, the network blinked, the
    // listener fell behind): listen again after a growing wait, a few times,
    // before the listener fails. The new stream starts with the whole value;
    // one equal to the value last delivered is not delivered again, so the
    // callback sees each change once.
    double wait = kFirstReconnectSeconds * static_cast<double>(1 << listener.reconnects);
    ++listener.reconnects;
    http_->CloseStream(listener.stream);
    listener.stream = 0;
    std::weak_ptr<Database> self = weak_from_this();
    auto listenAgain = [self, id] {
        auto db = self.lock();
        if (!db) return;
        auto* me = static_cast<HttpDatabase*>(db.get());
        auto again = me->listeners_.find(id);
        if (again == me->listeners_.end() || again->second->stream) return;
        again->second->parser = EventStreamParser();
        me->Open(id, *again->second);
    };
#ifdef __EMSCRIPTEN__
    BrowserTimer::After(wait, std::move(listenAgain));
#else
    std::thread([wait, listenAgain = std::move(listenAgain)] {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        Dispatcher::Main().Post(listenAgain);
    }).detach();
#endif
}

void HttpDatabase::FailListener(ListenerId id, const CloudResult& result) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    std::shared_ptr<Listener> listener = it->second;
    // The entry is erased before the callback runs, so the failure is reported once and the
    // callback may call Listen or StopListening freely. The local pointer keeps the listener valid
    // until then.
    listeners_.erase(it);
    if (listener->stream) http_->CloseStream(listener->stream);
    if (listener->onValue) listener->onValue(result, DataSnapshot(listener->key, nullptr));
}

// An unknown id is ignored, so stopping twice or stopping after a failure does no harm. The
// callback is not told.
void HttpDatabase::StopListening(ListenerId id) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    if (it->second->stream) http_->CloseStream(it->second->stream);
    listeners_.erase(it);
}

void HttpDatabase::CancelAll() {
    // A stream of 0 belongs to a listener waiting for a renewal or a reconnect. Clearing the map
    // ends those too, since their delayed steps then find no entry.
    for (auto& [id, listener] : listeners_)
        if (listener->stream) http_->CloseStream(listener->stream);
    listeners_.clear();
    http_->CancelAll();
}

}  // namespace twinsight
