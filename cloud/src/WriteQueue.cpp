#include "WriteQueue.h"

#include <chrono>

namespace twinsight::cloud {

struct WriteQueue::Pending {
    TreeRequest request;
    TreeOutcome outcome;
    bool done = false;
    std::mutex mutex;
    std::condition_variable cv;
    // Told instead of the waiting caller (ApplyThen), on the courier's
    // thread when there is one.
    std::function<void(TreeOutcome)> then;
    std::shared_ptr<Courier> courier;
    void Finish(TreeOutcome o) {
        if (then) return then(std::move(o));
        {
            std::lock_guard<std::mutex> lock(mutex);
            outcome = std::move(o);
            done = true;
        }
        cv.notify_all();
    }
};

struct WriteQueue::Answers {
    std::vector<std::pair<std::shared_ptr<Courier>, std::vector<std::function<void()>>>> carried;
    void Add(std::shared_ptr<Pending>& caller, TreeOutcome outcome) {
        if (!caller->courier) return caller->Finish(std::move(outcome));
        auto to = carried.begin();
        while (to != carried.end() && to->first != caller->courier) ++to;
        if (to == carried.end()) to = carried.insert(to, {caller->courier, {}});
        to->second.push_back([caller = std::move(caller), outcome = std::move(outcome)]() mutable {
            caller->Finish(std::move(outcome));
        });
    }
    // One hand-over for each courier.
    void Send() {
        for (auto& [courier, tasks] : carried) courier->Carry(std::move(tasks));
        carried.clear();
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
    if (store_.FlushesSeparately()) {
        {
            std::lock_guard<std::mutex> flushLock(flushMutex_);
            flushing_ = true;
        }
        flusher_ = std::thread([this] { RunFlusher(); });
    }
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
    // The writer has committed its last group; the flusher makes it durable,
    // answers it and ends.
    {
        std::lock_guard<std::mutex> lock(flushMutex_);
        flushing_ = false;
    }
    flushWake_.notify_all();
    if (flusher_.joinable()) flusher_.join();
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

void WriteQueue::ApplyThen(TreeRequest request, std::function<void(TreeOutcome)> done,
                           std::shared_ptr<Courier> courier) {
    auto pending = std::make_shared<Pending>();
    pending->request = std::move(request);
    pending->then = std::move(done);
    pending->courier = std::move(courier);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_) {
            pending_.push_back(pending);
            pending.reset();
        }
    }
    if (pending) return pending->Finish(TreeOutcome{false, false, "server stopping"});
    wake_.notify_one();
}

std::shared_ptr<EventListener> WriteQueue::Listen(const std::string& instance, const TreePath& path,
                                                  size_t queueLimit, std::string* error) {
    std::lock_guard<std::mutex> order(orderMutex_);
    uint64_t position = 0;
    auto value = store_.ReadWithPosition(instance, path, &position, error);
    if (!value) return nullptr;
    // No commit runs now, so the value holds exactly the requests committed
    // so far; those still on their way to the disk are not sent again.
    if (!store_.Shared()) position = lastPosition_;
    return streams_.Add(instance, path, *value, queueLimit, position);
}

void WriteQueue::Run() {
    // Big enough to share one fsync among many writers, small enough to keep
    // one transaction short.
    constexpr size_t kMaxGroup = 2048;
    const bool separately = store_.FlushesSeparately();
    const bool shared = store_.Shared();
    while (true) {
        Committed group;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return !running_ || !pending_.empty(); });
            if (!running_ && pending_.empty()) return;
            while (!pending_.empty() && group.callers.size() < kMaxGroup) {
                group.callers.push_back(std::move(pending_.front()));
                pending_.pop_front();
            }
        }
        group.requests.reserve(group.callers.size());
        for (auto& p : group.callers) group.requests.push_back(std::move(p->request));
        group.started = std::chrono::steady_clock::now();
        group.positions.assign(group.callers.size(), 0);
        if (shared) {
            group.outcomes = store_.Commit(group.requests);
        } else {
            std::lock_guard<std::mutex> order(orderMutex_);
            group.outcomes = store_.Commit(group.requests);
            for (size_t i = 0; i < group.callers.size(); ++i)
                if (group.outcomes[i].applied) group.positions[i] = ++lastPosition_;
        }
        if (!separately) {
            Answer(group);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(flushMutex_);
            unflushed_.push_back(std::move(group));
        }
        flushWake_.notify_one();
    }
}

void WriteQueue::RunFlusher() {
    while (true) {
        std::deque<Committed> groups;
        {
            // No waiting for more: what was committed while the last flush
            // ran is flushed at once. The answers of a flush go out together
            // (one hand-over per event loop), so their callers come back
            // together, and the length of one flush gathers them.
            std::unique_lock<std::mutex> lock(flushMutex_);
            flushWake_.wait(lock, [&] { return !flushing_ || !unflushed_.empty(); });
            if (unflushed_.empty()) return;
            groups.swap(unflushed_);
        }
        // One flush for every group committed while the last one ran.
        bool anyApplied = false;
        for (const auto& g : groups)
            for (const auto& o : g.outcomes) anyApplied = anyApplied || o.applied;
        std::string error;
        if (anyApplied && !store_.Flush(&error)) {
            // Not known to be on the disk: not acknowledged, and not told.
            for (auto& g : groups)
                for (auto& o : g.outcomes)
                    if (o.applied) o = TreeOutcome{false, false, error};
        }
        // Every loop that waits for some of these answers is woken once.
        Answers answers;
        for (auto& g : groups) Answer(g, &answers);
        answers.Send();
    }
}

void WriteQueue::Answer(Committed& group, Answers* answers) {
    if (!store_.Shared())
        for (size_t i = 0; i < group.callers.size(); ++i)
            if (group.outcomes[i].applied) Announce(group.requests[i].writes, group.positions[i]);
    if (metrics_)
        metrics_->ObserveCommit(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - group.started).count(),
            group.callers.size());
    Answers own;
    Answers& to = answers ? *answers : own;
    for (size_t i = 0; i < group.callers.size(); ++i)
        to.Add(group.callers[i], std::move(group.outcomes[i]));
    own.Send();
}

}  // namespace twinsight::cloud
