#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Courier.h"
#include "EventStreams.h"
#include "Metrics.h"
#include "TreeStore.h"

namespace twinsight::cloud {

// The single writer of the tree store. Requests from many HTTP workers wait
// here; the writer thread takes all that are waiting, commits them in one
// transaction (each request atomic on its own), tells the event streams, and
// only then answers each caller. So an answered write is durable, and
// listeners see changes in commit order. On a store that flushes separately
// the writer hands each committed group to a flusher thread and goes on to
// the next group at once: the flusher makes every group committed meanwhile
// durable with one flush, and only then tells the streams and answers, so
// the disk's time is shared by all the groups that came while it worked.
// On a store shared by several processes the store's change feed tells the
// event streams instead, in the order of all processes' commits, so a
// listener here sees the other processes' writes too.
class WriteQueue {
  public:
    // metrics, when given, hears every commit's time.
    WriteQueue(TreeStore& store, EventStreams& streams, Metrics* metrics = nullptr);
    ~WriteQueue();

    // Called with the writes of every committed request (also other
    // processes' on a shared store); set before Start.
    using CommitObserver = std::function<void(const std::vector<TreeWrite>&)>;
    void SetCommitObserver(CommitObserver observer) { observer_ = std::move(observer); }

    // False with *error when a shared store's change feed cannot start.
    bool Start(std::string* error = nullptr);
    // Answers every waiting request with a failure and ends the writer thread.
    void Stop();
    // Commits one atomic request and waits until it is durable.
    TreeOutcome Apply(TreeRequest request);
    // Commits one atomic request without waiting: done is called with its
    // outcome once it is durable (or has failed). With a courier, done runs
    // on the courier's thread, carried there together with the other
    // outcomes for it of the same flush; without one, on the writer's
    // threads, so it must only hand the outcome on.
    void ApplyThen(TreeRequest request, std::function<void(TreeOutcome)> done,
                   std::shared_ptr<Courier> courier = nullptr);
    // Reads the node and registers a listener on it with no commit in
    // between, so the first event and the later ones fit together.
    // Requests waiting for the writer.
    size_t QueueDepth();
    std::shared_ptr<EventListener> Listen(const std::string& instance, const TreePath& path,
                                          size_t queueLimit, std::string* error);

  private:
    struct Pending;
    // One committed group on its way to the disk: its callers, requests and
    // outcomes, and the feed position of each applied request.
    struct Committed {
        std::chrono::steady_clock::time_point started;
        std::vector<std::shared_ptr<Pending>> callers;
        std::vector<TreeRequest> requests;
        std::vector<TreeOutcome> outcomes;
        std::vector<uint64_t> positions;
    };
    void Run();
    void RunFlusher();
    // The answers of durable groups on their way: those for one courier are
    // carried together.
    struct Answers;
    // Tells the listeners and the observer about the applied requests of a
    // durable group, then answers its callers (through answers, when given).
    void Answer(Committed& group, Answers* answers = nullptr);
    // Tells the listeners and the observer about one committed request.
    void Announce(const std::vector<TreeWrite>& writes, uint64_t position);

    TreeStore& store_;
    EventStreams& streams_;
    Metrics* metrics_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Pending>> pending_;
    bool running_ = false;
    std::thread thread_;
    CommitObserver observer_;
    // Held while a group is committed (and, on a store that flushes with its
    // commit, published), and while a listener takes its first value.
    std::mutex orderMutex_;
    // Requests committed so far on a private store: each applied request's
    // feed position, so a listener skips what its first value holds already.
    uint64_t lastPosition_ = 0;

    // Committed groups waiting for the flusher.
    std::mutex flushMutex_;
    std::condition_variable flushWake_;
    std::deque<Committed> unflushed_;
    bool flushing_ = false;
    std::thread flusher_;
};

}  // namespace twinsight::cloud
