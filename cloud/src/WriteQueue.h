#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "EventStreams.h"
#include "TreeStore.h"

namespace twinsight::cloud {

// The single writer of the tree store. Requests from many HTTP workers wait
// here; the writer thread takes all that are waiting, commits them in one
// transaction (one fsync for the group), tells the event streams, and only
// then answers each caller. So an answered write is durable, and listeners
// see changes in commit order.
class WriteQueue {
  public:
    WriteQueue(TreeStore& store, EventStreams& streams);
    ~WriteQueue();

    void Start();
    // Answers every waiting request with a failure and ends the writer thread.
    void Stop();
    // Commits one atomic request and waits until it is durable.
    TreeOutcome Apply(TreeRequest request);
    // Reads the node and registers a listener on it with no commit in
    // between, so the first event and the later ones fit together.
    std::shared_ptr<EventListener> Listen(const std::string& instance, const TreePath& path,
                                          size_t queueLimit, std::string* error);

  private:
    struct Pending;
    void Run();

    TreeStore& store_;
    EventStreams& streams_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Pending>> pending_;
    bool running_ = false;
    std::thread thread_;
    // Held while a group is committed and published, and while a listener
    // takes its first value.
    std::mutex orderMutex_;
};

}  // namespace twinsight::cloud
