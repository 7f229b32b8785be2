#include "WriteQueue.h"

#include <chrono>

namespace twinsight::cloud {

struct WriteQueue::Pending {
    TreeRequest request;
    TreeOutcome outcome;
    bool done = false;
    std::mutex mutex;
    std::condition_variable cv;
    void Finish(TreeOutcome o) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            outcome = std::move(o);
            done = true;
        }
        cv.notify_all();
    }
};

WriteQueue::WriteQueue(TreeStore& store, EventStreams& streams, Metrics* metrics)
    : store_(store), streams_(streams), metrics_(metrics) {}

size_t WriteQueue::QueueDepth() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

WriteQueue::~WriteQueue() {
    Stop();
}

bool WriteQueue::Start(std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return true;
    if (store_.Shared()) {
        bool watching = store_.WatchChanges(
            [this](uint64_t position, const std::vector<TreeWrite>& writes) {
                std::lock_guard<std::mutex> order(orderMutex_);
                Announce(writes, position);
            },
            // Changes were missed: every listener starts over (the clients
            // reconnect and get the whole value again).
            [this] { streams_.CloseAll(); }, error);
        if (!watching) return false;
    }
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void WriteQueue::Announce(const std::vector<TreeWrite>& writes, uint64_t position) {
    streams_.Publish(writes, position);
    if (observer_) observer_(writes);
}

void WriteQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return;
        running_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::deque<std::shared_ptr<Pending>> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(pending_);
    }
    for (auto& p : left) p->Finish(TreeOutcome{false, false, "server stopping"});
}

TreeOutcome WriteQueue::Apply(TreeRequest request) {
    auto pending = std::make_shared<Pending>();
    pending->request = std::move(request);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return TreeOutcome{false, false, "server stopping"};
        pending_.push_back(pending);
    }
    wake_.notify_one();
    std::unique_lock<std::mutex> lock(pending->mutex);
    pending->cv.wait(lock, [&] { return pending->done; });
    return pending->outcome;
}

std::shared_ptr<EventListener> WriteQueue::Listen(const std::string& instance, const TreePath& path,
                                                  size_t queueLimit, std::string* error) {
    std::lock_guard<std::mutex> order(orderMutex_);
    uint64_t position = 0;
    auto value = store_.ReadWithPosition(instance, path, &position, error);
    if (!value) return nullptr;
    return streams_.Add(instance, path, *value, queueLimit, position);
}

void WriteQueue::Run() {
    // Big enough to share one fsync among many writers, small enough to keep
    // one transaction short.
    constexpr size_t kMaxGroup = 2048;
    while (true) {
        std::vector<std::shared_ptr<Pending>> group;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return !running_ || !pending_.empty(); });
            if (!running_ && pending_.empty()) return;
            while (!pending_.empty() && group.size() < kMaxGroup) {
                group.push_back(std::move(pending_.front()));
                pending_.pop_front();
            }
        }
        std::vector<TreeRequest> requests;
        requests.reserve(group.size());
        for (auto& p : group) requests.push_back(std::move(p->request));
        std::vector<TreeOutcome> outcomes;
        auto started = std::chrono::steady_clock::now();
        if (store_.Shared()) {
            outcomes = store_.Commit(requests);
        } else {
            std::lock_guard<std::mutex> order(orderMutex_);
            outcomes = store_.Commit(requests);
            for (size_t i = 0; i < group.size(); ++i)
                if (outcomes[i].applied) Announce(requests[i].writes, 0);
        }
        if (metrics_)
            metrics_->ObserveCommit(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                group.size());
        for (size_t i = 0; i < group.size(); ++i) group[i]->Finish(std::move(outcomes[i]));
    }
}

}  // namespace twinsight::cloud
