#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TreeStore.h"

namespace twinsight::cloud {

// One open value listener: the node it watches and the event texts waiting
// to be sent. Writers only append to its bounded queue; the connection that
// serves the stream is woken and takes them, holding no thread meanwhile. A listener whose queue
// overflows is closed (the client reconnects and gets the whole value again), so a slow reader
// never holds up a writer.
class EventListener {
  public:
    EventListener(std::string instance, TreePath path, size_t queueLimit, uint64_t position = 0)
        : instance_(std::move(instance)),
          path_(std::move(path)),
          limit_(queueLimit),
          position_(position) {}

    const std::string& Instance() const { return instance_; }
    const TreePath& Path() const { return path_; }
    // The change-feed position its first value includes (0 without a feed).
    uint64_t Position() const { return position_; }
    // Queues one event text; closes the listener instead when the queue is full.
    void Push(std::string text);
    // Waits up to `seconds` for queued text. Returns all of it joined, "" on a
    // time-out, nullopt once the listener is closed and drained.
    std::optional<std::string> Take(double seconds);
    // Take without waiting.
    std::optional<std::string> TakeNow() { return Take(0); }
    // Called (on the pushing thread, outside the listener's lock) whenever
    // text is queued or the listener closes; it must only schedule work.
    void SetWaker(std::function<void()> waker);
    void Close();
    bool Closed() const;
    bool Overflowed() const;

  private:
    std::string instance_;
    TreePath path_;
    size_t limit_;
    uint64_t position_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> queue_;
    bool closed_ = false;
    bool overflowed_ = false;
    std::function<void()> waker_;
};

// Every open listener, and the translation of committed writes into the
// put/patch events each listener sees, with paths relative to its node.
// Listeners are kept by the node they watch, so a write looks only at the
// nodes it can touch (those above it, its own, those below it), however
// many other listeners are open.
class EventStreams {
  public:
    // Registers a listener and queues its first event (the whole value).
    // position: the change-feed position the value includes; later Publish
    // calls at or below it are already in the value and are not sent again.
    std::shared_ptr<EventListener> Add(const std::string& instance, const TreePath& path,
                                       const nlohmann::json& value, size_t queueLimit,
                                       uint64_t position = 0);
    void Remove(const std::shared_ptr<EventListener>& listener);
    // Queues the events of one committed request for every listener it touches.
    // position: the request's change-feed position, 0 without a feed.
    void Publish(const std::vector<TreeWrite>& writes, uint64_t position = 0);
    void CloseAll();
    size_t Count() const;

    // The text of one event as sent on the stream.
    static std::string EventText(const std::string& kind, const TreePath& path,
                                 const nlohmann::json& data);
    static std::string KeepAliveText();

  private:
    // (instance, node's store key): a node's descendants sort together right after it.
    using NodeKey = std::pair<std::string, std::string>;
    using Listeners = std::vector<std::shared_ptr<EventListener>>;
    // Queues the events of one write for the listeners on one node.
    static void Tell(const Listeners& listeners, const TreeWrite& write,
                     const nlohmann::json& visible, uint64_t position);

    mutable std::mutex mutex_;
    std::map<NodeKey, Listeners> byNode_;
    size_t count_ = 0;
};

}  // namespace twinsight::cloud
