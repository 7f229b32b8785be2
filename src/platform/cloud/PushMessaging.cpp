/*
 * Holds one event stream open for each subscribed topic and turns its "message" events into calls
 * of the message handler. Subscribe() enters the topic and calls Open(), whose callbacks lead to
 * OnBytes() and OnEnd(). An end goes through ScheduleReopen() to a timer and from there through
 * ReopenIfClosed() back to Open(). The topic map has no lock, so it must stay on the UI thread;
 * the desktop timer thread shares just the reopen list and the stop flag, under timerMutex_.
 * Callbacks carry the topic's name and look it up again, since it may be gone by then.
 */
#include "platform/cloud/PushMessaging.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/engine/Dispatcher.h"
#include "platform/services/AppPaths.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserTimer.h"
#endif

namespace twinsight {

namespace {
std::string TokenFile() {
    return (AppPaths::Root() / "push-token").string();
}

// Forty hex digits. Token() recognizes a stored token by that length alone, so the two numbers
// must change together.
std::string NewToken() {
    std::random_device device;
    static const char* const kHex = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 40; ++i) token += kHex[device() % 16];
    return token;
}

// A missing or null member gives "", and a value that is not a string gives its JSON text, so 42
// becomes "42".
std::string Text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Topic names travel in a URL path: letters, digits, '-', '_', '.', '~'.
bool IsTopicName(const std::string& topic) {
    if (topic.empty() || topic.size() > 200) return false;
    // Read as unsigned because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (unsigned char c : topic)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '~') return false;
    return true;
}
}  // namespace

PushMessaging& PushMessaging::Main() {
    // Comes before the static below so that at exit the messaging is destroyed ahead of the
    // services it uses.
    CloudHttp::EnsureServices();
    static PushMessaging messaging(nullptr);
    return messaging;
}

PushMessaging::PushMessaging(std::shared_ptr<CloudConnection> connection)
    : connection_(std::move(connection)) {
#ifndef __EMSCRIPTEN__
    timer_ = std::thread([this] { TimerLoop(); });
#endif
}

PushMessaging::~PushMessaging() {
    {
        // Setting the flag under the lock keeps the timer thread from missing the wake-up between
        // testing stopping_ and starting to wait.
        std::lock_guard<std::mutex> lock(timerMutex_);
        stopping_ = true;
    }
    timerWake_.notify_all();
    if (timer_.joinable()) timer_.join();
    // Ended after the join, when the timer thread can no longer ask for a token, and before
    // CancelAll(), so that a callback set off by the cancelling finds its token expired and leaves
    // this object alone.
    lifetime_.End();
    if (http_) http_->CancelAll();
}

void PushMessaging::SetHandlers(MessageHandler onMessage, TokenHandler onToken) {
    onMessage_ = std::move(onMessage);
    onToken_ = std::move(onToken);
    if (onToken_) onToken_(Token());
}

std::string PushMessaging::Token() const {
    std::error_code ec;
    // symlink_status does not follow links, so a link with a missing target also counts as present
    // and is set aside below instead of being taken for a first run.
    if (std::filesystem::exists(std::filesystem::symlink_status(TokenFile(), ec))) {
        const auto text = AtomicFile::Read(TokenFile());
        const std::string kept = text ? text->substr(0, text->find('\n')) : "";
        if (kept.size() == 40) return kept;
        AtomicFile::SetAside(TokenFile(), "push",
                             text ? "holds no registration token" : "cannot be read as a file");
    }
    const std::string token = NewToken();
    if (const Status kept = AtomicFile::Write(TokenFile(), token + "\n"); !kept)
        Log::Warn("push: the registration token could not be kept (" + kept.Message() +
                  "); a new one comes next run");
    return token;
}

std::string PushMessaging::Redacted(const std::string& token) {
    return token.substr(0, 4) + "…";
}

void PushMessaging::Subscribe(const std::string& topic, std::function<void(bool)> done) {
    if (!IsTopicName(topic)) {
        Log::Warn("push: \"" + topic + "\" is no topic name");
        if (done) done(false);
        return;
    }
    if (topics_.count(topic)) {
        if (done) done(true);
        return;
    }
    // The first topic fixes the cloud: the one of the connection in force
    // (the game's default one unless another was given).
    if (topics_.empty() || !http_)
        http_ = CloudHttp::Create(connection_ ? connection_ : CloudConnection::Default());
    // The entry and its completion must be in place before Open(), which does nothing for a topic
    // it cannot find.
    Topic& t = topics_[topic];
    t.name = topic;
    t.pendingDone = std::move(done);
    Open(topic);
}

void PushMessaging::RequestPermission(std::function<void(bool)> done) {
    if (done) done(true);
}

void PushMessaging::UnsubscribeAll() {
    for (auto& [name, topic] : topics_)
        if (topic.stream && http_) http_->CloseStream(topic.stream);
    topics_.clear();
    // Dropping the client makes the next Subscribe() choose the connection afresh.
    http_.reset();
    std::lock_guard<std::mutex> lock(timerMutex_);
    reopen_.clear();
}

void PushMessaging::Open(const std::string& topic) {
    auto it = topics_.find(topic);
    if (it == topics_.end()) return;
    if (!http_) return;
    // A new stream needs a new parser, or half an event left by the broken stream would run into
    // the first bytes of this one.
    it->second.parser = EventStreamParser();
    Lifetime::Token alive = lifetime_.Watch();
    it->second.stream = http_->OpenStream(
        "/push/" + topic,
        [this, alive, topic](const std::string& bytes) {
            if (!alive.Expired()) OnBytes(topic, bytes);
        },
        [this, alive, topic](const CloudResult& result) {
            if (!alive.Expired()) OnEnd(topic, result);
        });
}

void PushMessaging::OnBytes(const std::string& topic, const std::string& bytes) {
    auto it = topics_.find(topic);
    if (it == topics_.end()) return;
    // Events are gathered first because the parser lives in the topic's entry, which a message
    // handler may erase while they are being delivered.
    std::vector<EventStreamParser::Event> events;
    it->second.parser.Feed(bytes, [&](const EventStreamParser::Event& e) { events.push_back(e); });
    for (const auto& event : events) {
        if (event.name == "subscribed") {
            // The cloud accepted the stream, so the next loss starts again from the shortest
            // pause.
            it->second.failures = 0;
            if (auto done = std::move(it->second.pendingDone)) done(true);
            it->second.pendingDone = nullptr;
            continue;
        }
        if (event.name != "message") continue;
        auto message = Parse(event.data);
        if (!message) {
            Log::Warn("push: an unreadable message on topic " + topic + " was dropped");
            continue;
        }
        if (message->from.empty()) message->from = "/topics/" + topic;
        if (onMessage_) onMessage_(*message);
        // The handler may have unsubscribed.
        it = topics_.find(topic);
        if (it == topics_.end()) return;
    }
}

void PushMessaging::OnEnd(const std::string& topic, const CloudResult& result) {
    auto it = topics_.find(topic);
    if (it == topics_.end()) return;
    // Zero marks the topic as closed, which is what ReopenIfClosed() tests.
    it->second.stream = 0;
    Log::Warn("push: the stream of topic " + topic + " ended: " + result.Describe());
    if (auto done = std::move(it->second.pendingDone)) done(false);
    it->second.pendingDone = nullptr;
    // The pauses run 3, 6, 12, 24, 48 and then 60 seconds: five failures give 3 * 32 = 96, cut to
    // 60. Capping the exponent at 5 keeps the shift in range however long the cloud stays away.
    const double wait =
        std::min(kMaxReopenSeconds, kReopenSeconds * (1 << std::min(it->second.failures, 5)));
    ++it->second.failures;
    ScheduleReopen(topic, wait);
}

void PushMessaging::ScheduleReopen(const std::string& topic, double seconds) {
#ifdef __EMSCRIPTEN__
    // No timer thread in the browser: the page's timer reopens the topic.
    BrowserTimer::After(seconds, [this, alive = lifetime_.Watch(), topic] {
        if (!alive.Expired()) ReopenIfClosed(topic);
    });
#else
    {
        std::lock_guard<std::mutex> lock(timerMutex_);
        reopen_.push_back({std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(static_cast<int>(seconds * 1000)),
                           topic});
    }
    timerWake_.notify_all();
#endif
}

void PushMessaging::TimerLoop() {
    std::unique_lock<std::mutex> lock(timerMutex_);
    while (!stopping_) {
        if (reopen_.empty()) {
            timerWake_.wait(lock);
            continue;
        }
        // The list is in order of arrival, not of time, so the earliest entry has to be searched
        // for.
        auto next = reopen_.front().first;
        for (const auto& entry : reopen_) next = std::min(next, entry.first);
        // Anything but a timeout means the list or the stop flag may have changed, so the loop
        // starts over and picks the earliest time anew.
        if (timerWake_.wait_until(lock, next) != std::cv_status::timeout) continue;
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < reopen_.size();) {
            if (reopen_[i].first > now) {
                ++i;
                continue;
            }
            std::string topic = reopen_[i].second;
            // The index stays put after an erase, as the next entry has moved into this place.
            reopen_.erase(reopen_.begin() + static_cast<std::ptrdiff_t>(i));
            Lifetime::Token alive = lifetime_.Watch();
            Dispatcher::Main().Post([this, alive, topic] {
                if (!alive.Expired()) ReopenIfClosed(topic);
            });
        }
    }
}

void PushMessaging::ReopenIfClosed(const std::string& topic) {
    auto it = topics_.find(topic);
    // A task already posted can outlive UnsubscribeAll(); it then finds no topic, or one
    // subscribed again whose stream is open, and does nothing.
    if (it != topics_.end() && it->second.stream == 0) Open(topic);
}

std::optional<PushMessaging::Message> PushMessaging::Parse(const std::string& data) {
    // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json value = nlohmann::json::parse(data, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    Message message;
    message.from = Text(value, "from");
    message.link = Text(value, "link");
    message.messageId = Text(value, "messageId");
    auto notification = value.find("notification");
    if (notification != value.end() && notification->is_object()) {
        Notification n;
        n.title = Text(*notification, "title");
        n.body = Text(*notification, "body");
        n.androidChannelId = Text(*notification, "android_channel_id");
        message.notification = n;
    }
    auto payload = value.find("data");
    if (payload != value.end() && payload->is_object()) {
        // Values that are not strings are kept as JSON text: 3 becomes "3" and, unlike in Text(),
        // null becomes "null".
        for (auto entry = payload->begin(); entry != payload->end(); ++entry)
            message.data[entry.key()] =
                entry.value().is_string() ? entry.value().get<std::string>() : entry.value().dump();
    }
    return message;
}

}  // namespace twinsight
