/*
 * Checks how database and storage references normalize paths, refuse bad ones and create push
 * keys, all without a network. A recording database takes the place of a real client and notes the
 * paths that get through, which separates a request that was sent from one refused beforehand.
 * Refusals reach their callbacks through the main Dispatcher, so a test has to call RunPending
 * before it reads what a callback wrote. The Dispatcher and the Clock are shared by the whole
 * process: two tests drain the queue before they start, and the push key test puts its own clock
 * in and takes it out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/Clock.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/StorageReference.h"
#include "platform/engine/Dispatcher.h"

namespace twinsight {
namespace {

// Records which paths reach the instance.
class RecordingDatabase : public Database {
  public:
    // Holds one entry per operation, in call order. The completions are dropped, so a callback
    // that does run in these tests was called by the reference itself.
    std::vector<std::string> paths;
    void Get(const std::string& path, ValueCompletion) override { paths.push_back(path); }
    void Set(const std::string& path, const nlohmann::json&, Completion) override {
        paths.push_back(path);
    }
    void Update(const std::string& path, const nlohmann::json&, Completion) override {
        paths.push_back(path);
    }
    void Push(const std::string& path, const nlohmann::json&, PushCompletion) override {
        paths.push_back(path);
    }
    void Remove(const std::string& path, Completion) override { paths.push_back(path); }
    ListenerId Listen(const std::string& path, ValueCompletion) override {
        paths.push_back(path);
        // Differs from 0, which AddValueChangedListener returns for a handle that cannot listen.
        return 1;
    }
    void StopListening(ListenerId) override {}
};

TEST(DatabaseReference, PathsAreNormalizedAndCheckedPerSegment) {
    struct Case {
        const char* path;
        const char* normalized;
        const char* key;
        bool valid;
    };
    // Normalizing drops leading, trailing and doubled slashes, so "/users//abc/" becomes
    // "users/abc" with the key "abc". Bad characters are kept in the path and only clear the valid
    // flag. The empty path is valid, as it names the root.
    const Case cases[] = {
        {"", "", "", true},
        {"users", "users", "users", true},
        {"/users//abc/", "users/abc", "abc", true},
        {"users/abc/daily_events/day_3", "users/abc/daily_events/day_3", "day_3", true},
        {"users/a.b", "users/a.b", "a.b", false},
        {"users/..", "users/..", "..", false},
        {"a/$x", "a/$x", "$x", false},
        {"a/#", "a/#", "#", false},
        {"a/[0]", "a/[0]", "[0]", false},
        {"a/b\n", "a/b\n", "b\n", false},
    };
    // Runs whatever earlier tests left in the queue, so that it cannot mix with the callbacks
    // counted below.
    Dispatcher::Main().RunPending();
    for (const auto& c : cases) {
        auto db = std::make_shared<RecordingDatabase>();
        DatabaseReference ref(db, c.path);
        EXPECT_EQ(ref.Path(), c.normalized) << c.path;
        EXPECT_EQ(ref.Key(), c.key) << c.path;
        EXPECT_EQ(ref.IsValid(), c.valid) << c.path;
        int invalid = 0;
        ref.SetValue(1,
                     [&](const CloudResult& r) { invalid += r.code == CloudResult::kCodeInvalid; });
        ref.GetValue([&](const CloudResult& r, const DataSnapshot&) {
            invalid += r.code == CloudResult::kCodeInvalid;
        });
        Dispatcher::Main().RunPending();
        if (c.valid) {
            // SetValue and GetValue each record the normalized path once, hence the same string
            // twice.
            EXPECT_EQ(db->paths, (std::vector<std::string>{c.normalized, c.normalized})) << c.path;
        } else {
            EXPECT_TRUE(db->paths.empty()) << c.path << ": nothing is sent for a bad path";
            EXPECT_EQ(invalid, 2) << c.path;
        }
    }
}

TEST(DatabaseReference, UpdateNeedsAnObject) {
    auto db = std::make_shared<RecordingDatabase>();
    CloudResult seen;
    // The number 5 has no children to merge, so the update is refused before it reaches the
    // database. The reference is a temporary and is gone by the time the queued completion runs.
    DatabaseReference(db, "users/u").UpdateChildren(5, [&](const CloudResult& r) { seen = r; });
    Dispatcher::Main().RunPending();
    EXPECT_TRUE(seen.IsFaulted());
    EXPECT_TRUE(db->paths.empty());
    DatabaseReference(db, "users/u").Child("x").Push().SetValue(1);
    ASSERT_EQ(db->paths.size(), 1u);
    // Push adds one generated segment: "users/u/x/" has 10 characters and the key 20, so the
    // recorded path is 30 long.
    EXPECT_EQ(db->paths[0].size(), std::string("users/u/x/").size() + 20);
}

TEST(DatabaseReference, ChildParentAndRootKeepTheInvalidMark) {
    // Path arithmetic needs no database, so a null one is enough here.
    DatabaseReference root(nullptr, "");
    // Child accepts several segments at once, while Parent below takes off just the last one.
    auto child = root.Child("users/u1").Child("boosters/hint");
    EXPECT_EQ(child.Path(), "users/u1/boosters/hint");
    EXPECT_EQ(child.Parent().Path(), "users/u1/boosters");
    EXPECT_EQ(child.Root().Path(), "");
    // The root is its own parent, so climbing too far stays at the empty path.
    EXPECT_EQ(root.Parent().Path(), "");
    EXPECT_FALSE(DatabaseReference::IsValidSegment("a.b"));
    EXPECT_TRUE(DatabaseReference::IsValidSegment("-Nx_9"));
}

TEST(DatabaseReference, OperationsOnAnInvalidHandleFailOnTheUiThread) {
    Dispatcher::Main().RunPending();
    DatabaseReference nothing;
    int calls = 0;
    CloudResult seen;
    nothing.GetValue([&](const CloudResult& r, const DataSnapshot& s) {
        ++calls;
        seen = r;
        EXPECT_FALSE(s.Exists());
    });
    nothing.SetValue(1, [&](const CloudResult& r) {
        ++calls;
        EXPECT_EQ(r.code, CloudResult::kCodeInvalid);
    });
    // The returned id is 0, yet the listener's callback is still told of the failure later. That
    // makes it the third of the calls counted below.
    EXPECT_EQ(
        nothing.AddValueChangedListener([&](const CloudResult&, const DataSnapshot&) { ++calls; }),
        0u);
    EXPECT_EQ(calls, 0) << "completions never run inside the call";
    Dispatcher::Main().RunPending();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(seen.IsFaulted());
    EXPECT_EQ(seen.kind, CloudErrorKind::InvalidRequest);
}

TEST(DatabaseReference, PushKeysSortInCreationOrder) {
    // A clock that moves only on request lets many keys fall on the same instant.
    auto clock = std::make_shared<ManualClock>(1767225600.0);
    Clock::Set(clock);
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i) {
        keys.push_back(DatabaseReference::NewPushKey());
        // The clock moves by a millisecond after keys 0, 50, 100 and 150, so long runs of keys
        // share one reading. Their order therefore cannot come from the time alone.
        if (i % 50 == 0) clock->Advance(0.001);
        if (i == 120) clock->Advance(-5.0);  // a clock stepping back keeps the order
    }
    // The clock is process-wide, so the manual one is taken out before the checks and does not
    // outlast this test.
    Clock::Set(nullptr);
    for (const auto& k : keys) {
        EXPECT_EQ(k.size(), 20u);
        EXPECT_TRUE(DatabaseReference::IsValidSegment(k));
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Sorting alone would accept equal neighbours. In a sorted list duplicates are always
    // adjacent, so this one pass proves that all 200 keys differ.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "keys are unique";
}

TEST(StorageReference, PathsThatClimbOutAreRefused) {
    EXPECT_EQ(StorageReference(nullptr, "/levels//v1/3.zip").Path(), "levels/v1/3.zip");
    EXPECT_EQ(StorageReference(nullptr, "users_images/default").Child("cat.jpg").Name(), "cat.jpg");
    int failures = 0;
    // Dot segments are refused even where they would stay inside the tree, as in "a/./b". An empty
    // path is refused too, unlike for a database reference, where it means the root.
    for (const char* bad : {"../secret", "a/./b", "a/..", "", "a\\b"}) {
        StorageReference ref(nullptr, bad);
        EXPECT_FALSE(ref.IsValid()) << bad;
        ref.GetDownloadUrl([&](const CloudResult& r, const std::string& url) {
            // Adds 1 only if the code is right and no address was handed out, so the five bad
            // paths must give exactly 5.
            failures += r.code == CloudResult::kCodeInvalid && url.empty();
        });
    }
    Dispatcher::Main().RunPending();
    EXPECT_EQ(failures, 5);
}

}  // namespace
}  // namespace twinsight
