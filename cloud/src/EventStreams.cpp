#include "EventStreams.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/services/TreeValues.h"

namespace twinsight::cloud {

namespace {
// The value as a reader of the tree sees it (no empty nodes, lists as lists).
nlohmann::json Visible(const nlohmann::json& value) {
    return TreeValues::ArraysFromObjects(TreeJson::Normalize(value));
}
}  // namespace

void EventListener::Push(std::string text) {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return;
        if (queue_.size() >= limit_) {
            overflowed_ = true;
            closed_ = true;
            queue_.clear();
        } else {
            queue_.push_back(std::move(text));
        }
        wake = waker_;
    }
    ready_.notify_one();
    if (wake) wake();
}

void EventListener::SetWaker(std::function<void()> waker) {
    bool pending;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waker_ = waker;
        pending = closed_ || !queue_.empty();
    }
    // What came before the waker was set is not left waiting.
    if (pending && waker) waker();
}

std::optional<std::string> EventListener::Take(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (seconds > 0)
        ready_.wait_for(lock, std::chrono::duration<double>(seconds),
                        [&] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) {
        if (closed_) return std::nullopt;
        return std::string();
    }
    std::string out;
    while (!queue_.empty()) {
        out += queue_.front();
        queue_.pop_front();
    }
    return out;
}

void EventListener::Close() {
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        wake = waker_;
    }
    ready_.notify_all();
    if (wake) wake();
}

bool EventListener::Closed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

bool EventListener::Overflowed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return overflowed_;
}

std::string EventStreams::EventText(const std::string& kind, const TreePath& path,
                                    const nlohmann::json& data) {
    return "event: " + kind + "\ndata: {\"path\":" + nlohmann::json(path.EventText()).dump() +
           ",\"data\":" + TreeJson::Dump(data) + "}\n\n";
}

std::string EventStreams::KeepAliveText() {
    return "event: keep-alive\ndata: null\n\n";
}

std::shared_ptr<EventListener> EventStreams::Add(const std::string& instance, const TreePath& path,
                                                 const nlohmann::json& value, size_t queueLimit,
                                                 uint64_t position) {
    auto listener =
        std::make_shared<EventListener>(instance, path, std::max<size_t>(queueLimit, 1), position);
    listener->Push(EventText("put", TreePath(), value));
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.push_back(listener);
    return listener;
}

void EventStreams::Remove(const std::shared_ptr<EventListener>& listener) {
    listener->Close();
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

namespace {
// The events one write makes for a listener on the node at `at` (none when
// the write does not touch it).
std::vector<std::string> EventsFor(const TreeWrite& write, const nlohmann::json& visible,
                                   const TreePath& at) {
    std::vector<std::string> events;
    if (write.path.StartsWith(at)) {
        // The change lies inside the watched node.
        TreePath rel = write.path.After(at);
        if (write.kind == TreeWrite::Kind::Set) {
            events.push_back(EventStreams::EventText("put", rel, visible));
        } else {
            nlohmann::json patch = nlohmann::json::object();
            for (auto it = write.value.begin(); it != write.value.end(); ++it)
                patch[it.key()] = Visible(it.value());
            events.push_back(EventStreams::EventText("patch", rel, patch));
        }
    } else if (at.StartsWith(write.path)) {
        // The change covers the watched node.
        TreePath below = at.After(write.path);
        if (write.kind == TreeWrite::Kind::Set) {
            events.push_back(
                EventStreams::EventText("put", TreePath(), TreeJson::At(visible, below)));
            return events;
        }
        nlohmann::json patch = nlohmann::json::object();
        for (auto it = write.value.begin(); it != write.value.end(); ++it) {
            auto member = TreePath::Parse(it.key(), nullptr);
            if (!member) continue;
            TreePath full = write.path.Concat(*member);
            if (full == at) {
                events.push_back(EventStreams::EventText("put", TreePath(), Visible(it.value())));
            } else if (full.StartsWith(at)) {
                patch[full.After(at).StoreKey().substr(1)] = Visible(it.value());
            } else if (at.StartsWith(full)) {
                events.push_back(EventStreams::EventText(
                    "put", TreePath(), TreeJson::At(Visible(it.value()), at.After(full))));
            }
        }
        if (!patch.empty()) events.push_back(EventStreams::EventText("patch", TreePath(), patch));
    }
    return events;
}
}  // namespace

void EventStreams::Publish(const std::vector<TreeWrite>& writes, uint64_t position) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (listeners_.empty()) return;
    for (const TreeWrite& write : writes) {
        nlohmann::json visible =
            write.kind == TreeWrite::Kind::Set ? Visible(write.value) : nlohmann::json();
        // Listeners on one node get the same text: made once per node.
        std::unordered_map<std::string, std::vector<std::string>> byNode;
        for (const auto& listener : listeners_) {
            if (listener->Instance() != write.instance || listener->Closed()) continue;
            if (position != 0 && position <= listener->Position()) continue;
            const TreePath& at = listener->Path();
            std::string key = at.StoreKey();
            auto it = byNode.find(key);
            if (it == byNode.end()) it = byNode.emplace(key, EventsFor(write, visible, at)).first;
            for (const std::string& text : it->second) listener->Push(text);
        }
    }
}

void EventStreams::CloseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& l : listeners_) l->Close();
    listeners_.clear();
}

size_t EventStreams::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return listeners_.size();
}

}  // namespace twinsight::cloud
