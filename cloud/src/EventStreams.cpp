/*
 * Turns committed tree writes into event-stream text and queues it for the listeners that each
 * write touches. Add queues the current value before the listener joins the node index, so its
 * first event is that full put. Publish then looks up the listeners above, at and below a written
 * path, EventsFor builds their events and Tell pushes them. The sending side drains a queue
 * through Take, woken by the condition variable or by the waker. Where two locks are held
 * together, the index lock is taken first and the listener's own second.
 */
#include "EventStreams.h"

#include <algorithm>
#include <chrono>

#include "TreeRows.h"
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
            // The queue is dropped along with the closing, so the next Take answers nullopt at
            // once instead of handing out a sequence with a gap. With a limit of 2, the third
            // untaken text brings this about.
            overflowed_ = true;
            closed_ = true;
            queue_.clear();
        } else {
            queue_.push_back(std::move(text));
        }
        // Copied under the lock but called after it: a waker that calls TakeNow on this thread
        // would otherwise lock mutex_ twice.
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
    // Queued text comes before the closed state: after a plain Close, the first call still returns
    // what was waiting and the next one nullopt.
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
    // A limit of at least 1 leaves room for the first value; with 0, the Push below would close
    // the listener before it was registered.
    auto listener =
        std::make_shared<EventListener>(instance, path, std::max<size_t>(queueLimit, 1), position);
    listener->Push(EventText("put", TreePath(), value));
    std::lock_guard<std::mutex> lock(mutex_);
    byNode_[{instance, path.StoreKey()}].push_back(listener);
    ++count_;
    return listener;
}

void EventStreams::Remove(const std::shared_ptr<EventListener>& listener) {
    listener->Close();
    std::lock_guard<std::mutex> lock(mutex_);
    auto node = byNode_.find({listener->Instance(), listener->Path().StoreKey()});
    // Nothing is found after CloseAll, or after an earlier Remove of the node's last listener.
    // count_ was already lowered then, so it is left alone.
    if (node == byNode_.end()) return;
    Listeners& on = node->second;
    auto it = std::find(on.begin(), on.end(), listener);
    if (it == on.end()) return;
    // Order among one node's listeners does not matter: the last takes its place.
    *it = std::move(on.back());
    on.pop_back();
    --count_;
    if (on.empty()) byNode_.erase(node);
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
        // For a listener on /a, a Set at /a/b/c becomes a put for the rest of the path, b/c. A Set
        // at /a itself leaves an empty rest and replaces the whole value.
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
            // An update's keys may be paths of several levels, so each is placed against the
            // watched node by itself. Updating /a with b/c = 1 and b/d = 2 gives a listener on
            // /a/b one patch with c = 1 and d = 2, while a key x gives it nothing.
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

void EventStreams::Tell(const Listeners& listeners, const TreeWrite& write,
                        const nlohmann::json& visible, uint64_t position) {
    if (listeners.empty()) return;
    // Listeners on one node get the same text: made once per node.
    std::vector<std::string> events = EventsFor(write, visible, listeners.front()->Path());
    if (events.empty()) return;
    for (const auto& listener : listeners) {
        if (listener->Closed()) continue;
        // A listener added at position 7 skips request 7 and gets request 8.
        if (position != 0 && position <= listener->Position()) continue;
        for (const std::string& text : events) listener->Push(text);
    }
}

void EventStreams::Publish(const std::vector<TreeWrite>& writes, uint64_t position) {
    // Held through every push, so one request's events are queued whole before the next request's.
    // Wakers called from here run under this lock too, and must not call Add, Remove, Publish or
    // Count, which would lock it again.
    std::lock_guard<std::mutex> lock(mutex_);
    if (byNode_.empty()) return;
    for (const TreeWrite& write : writes) {
        nlohmann::json visible =
            write.kind == TreeWrite::Kind::Set ? Visible(write.value) : nlohmann::json();
        // The nodes above the written one, and the written one itself.
        std::string key;
        // The empty key is the root. A write at a/b looks up "", then "/a", then "/a/b".
        auto above = byNode_.find({write.instance, key});
        if (above != byNode_.end()) Tell(above->second, write, visible, position);
        for (const auto& part : write.path.Keys()) {
            key += "/" + part;
            above = byNode_.find({write.instance, key});
            if (above != byNode_.end()) Tell(above->second, write, visible, position);
        }
        // The nodes below it: their keys run from key + "/" to key + "0".
        auto [from, to] = TreeRows::DescendantRange(key);
        // Starting at "/a/b/" rather than just after "/a/b" keeps out siblings such as "/a/b-x",
        // which sort between the two because '-' comes before '/'.
        for (auto it = byNode_.lower_bound({write.instance, from});
             it != byNode_.end() && it->first < NodeKey{write.instance, to}; ++it)
            Tell(it->second, write, visible, position);
    }
}

void EventStreams::CloseAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [node, listeners] : byNode_)
        for (const auto& l : listeners) l->Close();
    byNode_.clear();
    count_ = 0;
}

size_t EventStreams::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
}

}  // namespace twinsight::cloud
