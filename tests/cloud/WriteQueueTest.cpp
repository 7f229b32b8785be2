// The writer in front of the SQLite store: a group's requests are committed
// together yet each stands alone, and nobody hears of a write (neither its
// caller nor a listener) before the flush that made it durable. The store is
// the real one; a gate around it holds the writer at its commit or at its
// flush, so a test can look at what happened meanwhile.
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "CloudTestSupport.h"
#include "EventStreams.h"
#include "SqliteTreeStore.h"
#include "WriteQueue.h"
#include "support/TempDir.h"

namespace twinsight::cloud {
namespace {

TreeWrite Set(const std::string& path, nlohmann::json value) {
    return {TreeWrite::Kind::Set, "users", *TreePath::Parse(path, nullptr), std::move(value)};
}

// Holds whoever reaches it until opened.
class Gate {
  public:
    void Close() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        cv_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        ++arrived_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return open_; });
    }
    // True once someone has reached the gate `count` times in all.
    bool WaitArrivals(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [&] { return arrived_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = true;
    int arrived_ = 0;
};

// The SQLite store with a gate before each commit and each flush, a record
// of the groups it committed, and a flush that can be made to fail.
class GatedStore : public TreeStore {
  public:
    explicit GatedStore(const std::filesystem::path& file) {
        std::string error;
        EXPECT_TRUE(inner_.Open(file, true, &error)) << error;
    }
    std::optional<nlohmann::json> Read(const std::string& instance, const TreePath& path,
                                       std::string* error) override {
        return inner_.Read(instance, path, error);
    }
    std::vector<TreeOutcome> Commit(const std::vector<TreeRequest>& requests) override {
        commitGate.Pass();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            groupSizes_.push_back(requests.size());
        }
        return inner_.Commit(requests);
    }
    bool FlushesSeparately() const override { return inner_.FlushesSeparately(); }
    bool Flush(std::string* error) override {
        flushGate.Pass();
        if (failFlush) {
            *error = "store: cannot flush the log: Input/output error";
            return false;
        }
        return inner_.Flush(error);
    }
    std::vector<size_t> GroupSizes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return groupSizes_;
    }

    Gate commitGate, flushGate;
    std::atomic<bool> failFlush{false};

  private:
    SqliteTreeStore inner_;
    std::mutex mutex_;
    std::vector<size_t> groupSizes_;
};

class WriteQueueTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(queue.Start()); }
    void TearDown() override { queue.Stop(); }
    std::future<TreeOutcome> ApplyLater(TreeRequest request) {
        return std::async(std::launch::async,
                          [this, request] { return queue.Apply(std::move(request)); });
    }
    std::shared_ptr<EventListener> Listen(const std::string& path) {
        std::string error;
        auto listener = queue.Listen("users", *TreePath::Parse(path, nullptr), 100, &error);
        EXPECT_TRUE(listener) << error;
        return listener;
    }
    static std::string Put(nlohmann::json data) {
        return EventStreams::EventText("put", TreePath(), data);
    }

    twinsight::testing::TempDir dir;
    GatedStore store{dir / "tree.db"};
    EventStreams streams;
    WriteQueue queue{store, streams};
};

TEST_F(WriteQueueTest, NobodyHearsOfAWriteBeforeItsFlush) {
    auto before = Listen("a");
    EXPECT_EQ(before->Take(5), Put(nullptr));

    store.flushGate.Close();
    auto first = ApplyLater({{}, {Set("a", 1)}});
    ASSERT_TRUE(store.flushGate.WaitArrivals(1));
    // Committed and visible, but not yet on the disk: no answer, no event.
    EXPECT_EQ(first.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_EQ(before->TakeNow(), "");
    // A listener opened now starts from the committed value and is not told
    // of it again once the flush is through.
    auto during = Listen("a");
    EXPECT_EQ(during->Take(5), Put(1));

    store.flushGate.Open();
    EXPECT_TRUE(first.get().applied);
    EXPECT_EQ(before->Take(5), Put(1));
    EXPECT_TRUE(queue.Apply({{}, {Set("a", 2)}}).applied);
    EXPECT_EQ(during->Take(5), Put(2));
    EXPECT_EQ(before->Take(5), Put(2));
}

TEST_F(WriteQueueTest, AFailedFlushAcknowledgesNothingAndTellsNobody) {
    auto listener = Listen("a");
    EXPECT_EQ(listener->Take(5), Put(nullptr));
    store.failFlush = true;
    TreeOutcome outcome = queue.Apply({{}, {Set("a", 1)}});
    EXPECT_FALSE(outcome.applied);
    EXPECT_NE(outcome.error.find("cannot flush"), std::string::npos) << outcome.error;
    EXPECT_EQ(listener->TakeNow(), "");

    store.failFlush = false;
    EXPECT_TRUE(queue.Apply({{}, {Set("a", 2)}}).applied);
    EXPECT_EQ(listener->Take(5), Put(2));
}

TEST_F(WriteQueueTest, ARequestRefusedInAGroupLeavesTheOthersApplied) {
    // The writer waits at the first commit while three more requests queue
    // up behind it; they go in one group.
    store.commitGate.Close();
    auto first = ApplyLater({{}, {Set("first", 1)}});
    ASSERT_TRUE(store.commitGate.WaitArrivals(1));
    auto good = ApplyLater({{}, {Set("good", 2)}});
    auto refused =
        ApplyLater({{{"users", *TreePath::Parse("missing", nullptr), true}}, {Set("refused", 3)}});
    auto alsoGood = ApplyLater({{}, {Set("alsoGood", 4)}});
    ASSERT_TRUE(testing::PollUntil([&] { return queue.QueueDepth() == 3; }));
    store.commitGate.Open();

    EXPECT_TRUE(first.get().applied);
    EXPECT_TRUE(good.get().applied);
    TreeOutcome refusal = refused.get();
    EXPECT_FALSE(refusal.applied);
    EXPECT_TRUE(refusal.conditionFailed);
    EXPECT_TRUE(alsoGood.get().applied);
    EXPECT_EQ(store.GroupSizes(), (std::vector<size_t>{1, 3}));
    std::string error;
    EXPECT_EQ(*store.Read("users", TreePath(), &error),
              nlohmann::json({{"first", 1}, {"good", 2}, {"alsoGood", 4}}));
}

// Keeps what it is given to carry, to run when the test says.
class HeldCourier : public Courier {
  public:
    void Carry(std::vector<std::function<void()>> tasks) override {
        std::lock_guard<std::mutex> lock(mutex_);
        batches_.push_back(std::move(tasks));
    }
    std::vector<size_t> BatchSizes() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<size_t> sizes;
        for (const auto& b : batches_) sizes.push_back(b.size());
        return sizes;
    }
    void RunAll() {
        std::vector<std::vector<std::function<void()>>> batches;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            batches.swap(batches_);
        }
        for (auto& b : batches)
            for (auto& task : b) task();
    }

  private:
    std::mutex mutex_;
    std::vector<std::vector<std::function<void()>>> batches_;
};

TEST_F(WriteQueueTest, TheAnswersOfOneFlushReachEachCourierInOneHandOver) {
    // The flusher is held at its first flush while nine more requests are
    // committed; the next flush makes them all durable together.
    store.flushGate.Close();
    auto first = ApplyLater({{}, {Set("first", 0)}});
    ASSERT_TRUE(store.flushGate.WaitArrivals(1));
    auto a = std::make_shared<HeldCourier>(), b = std::make_shared<HeldCourier>();
    std::mutex mutex;
    std::vector<std::string> answered;
    auto apply = [&](const std::string& key, std::shared_ptr<Courier> courier) {
        queue.ApplyThen(
            {{}, {Set(key, 1)}},
            [&, key](TreeOutcome outcome) {
                std::lock_guard<std::mutex> lock(mutex);
                answered.push_back(key + (outcome.applied ? "" : " failed"));
            },
            std::move(courier));
    };
    for (int i = 0; i < 5; ++i) apply("a" + std::to_string(i), a);
    for (int i = 0; i < 3; ++i) apply("b" + std::to_string(i), b);
    apply("direct", nullptr);
    ASSERT_TRUE(testing::PollUntil([&] {
        size_t committed = 0;
        for (size_t n : store.GroupSizes()) committed += n;
        return committed == 10;
    }));
    store.flushGate.Open();
    EXPECT_TRUE(first.get().applied);
    ASSERT_TRUE(testing::PollUntil([&] { return b->BatchSizes().size() == 1; }));

    EXPECT_EQ(a->BatchSizes(), (std::vector<size_t>{5}));
    EXPECT_EQ(b->BatchSizes(), (std::vector<size_t>{3}));
    {
        // Carried answers wait for their courier; the one without is told at once.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(answered, (std::vector<std::string>{"direct"}));
    }
    a->RunAll();
    b->RunAll();
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(answered,
              (std::vector<std::string>{"direct", "a0", "a1", "a2", "a3", "a4", "b0", "b1", "b2"}));
}

}  // namespace
}  // namespace twinsight::cloud
