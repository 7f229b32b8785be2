/*
 * Drives coroutine routines one frame at a time and checks when each wait lets them continue. A
 * routine is handed to Routines::Main() with an owner pointer, runs at once to its first co_await,
 * and goes on during later Tick calls, whose argument is the real time of the frame. GameTime's
 * scale turns that into game time, so tests that change the scale can tell the two clocks apart.
 * The routines report through references to locals of the test, which therefore have to outlive
 * them. The later tests cover how routines end: by their owner, by id or by an exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Routines.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {
namespace {

using testing::EngineTest;
using RoutineTest = EngineTest;

Routine Log(std::vector<std::string>& log) {
    log.push_back("start");
    co_await WaitSeconds(1.0);
    log.push_back("1s");
    co_await WaitRealSeconds(1.0);
    log.push_back("real");
    co_await NextFrame();
    log.push_back("next");
    co_await WaitEndOfFrame();
    log.push_back("eof");
}

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenFollowsGameAndRealTime) {
    std::vector<std::string> log;
    // Only the address of this int is used, as the key that ties the routine to an owner; its
    // value never matters.
    int owner = 0;
    Routines::Main().Start(&owner, Log(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Tick(0.5);
    EXPECT_EQ(log.size(), 1u);
    Tick(0.5);  // game time 1.0
    EXPECT_EQ(log.back(), "1s");
    GameTime::Main().SetTimeScale(0.0);  // paused game time: real waits go on
    Tick(1.0);
    EXPECT_EQ(log.back(), "real");
    // A frame of zero length still counts as a frame, so NextFrame ends although neither clock
    // moves.
    Tick(0.0);
    // One frame later: "next", and the end-of-frame wait ends in that same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "1s", "real", "next", "eof"}));
    EXPECT_EQ(Routines::Main().Count(), 0u);
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScale) {
    bool done = false;
    int owner = 0;
    GameTime::Main().SetTimeScale(0.5);
    Routines::Main().Start(&owner, [](bool& d) -> Routine {
        co_await WaitSeconds(1.0);
        d = true;
    }(done));
    // Half speed makes 1.5 real seconds 0.75 game seconds, short of the 1.0 waited for; the next
    // 0.5 adds 0.25 and reaches it exactly.
    Tick(1.5);  // 0.75 game seconds
    EXPECT_FALSE(done);
    Tick(0.5);  // 1.0
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, ZeroSecondWaitStillWaitsAFrame) {
    int steps = 0;
    int owner = 0;
    Routines::Main().Start(&owner, [](int& s) -> Routine {
        ++s;
        co_await WaitSeconds(0);
        ++s;
    }(steps));
    EXPECT_EQ(steps, 1);
    Tick();
    EXPECT_EQ(steps, 2);
}

Routine Child(std::vector<int>& order) {
    order.push_back(2);
    co_await WaitSeconds(1);
    order.push_back(3);
}

Routine Parent(std::vector<int>& order) {
    order.push_back(1);
    // Awaiting starts the child within the same step, so its 2 follows the 1 with no frame
    // between, and the parent resumes in the frame in which the child ends.
    co_await Child(order);
    order.push_back(4);
    co_await Child(order);
    order.push_back(5);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToTheEndFirst) {
    std::vector<int> order;
    int owner = 0;
    Routines::Main().Start(&owner, Parent(order));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Tick(1.0);
    // One Tick finishes the first child (3), resumes the parent (4) and starts the second child
    // (2), which then waits a full second of its own.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 2}));
    Tick(1.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 2, 3, 5}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = false;
    bool done = false;
    int owner = 0;
    Routines::Main().Start(&owner, [](bool& f, bool& d) -> Routine {
        // The predicate reads the flag through a reference, so a change made between two frames is
        // seen at the next check.
        co_await WaitUntil([&f] { return f; });
        d = true;
    }(flag, done));
    Tick();
    EXPECT_FALSE(done);
    flag = true;
    Tick();
    EXPECT_TRUE(done);
}

struct Counter : Component {
    int* count = nullptr;
    void Start() override {
        // The pointer is passed as a parameter because a coroutine keeps its parameters in its
        // frame, while captures would live in the lambda object, which is gone after this
        // statement.
        StartRoutine([](int* c) -> Routine {
            while (true) {
                ++*c;
                co_await NextFrame();
            }
        }(count));
    }
};

TEST_F(RoutineTest, RoutinesStopWithTheirOwner) {
    int a = 0, b = 0;
    View* va = Root().CreateChild("a");
    View* vb = Root().CreateChild("b");
    va->AddComponent<Counter>()->count = &a;
    vb->AddComponent<Counter>()->count = &b;
    Tick();
    Tick();
    // The first frame runs Start, which counts once at once; the second resumes the loop and
    // counts again.
    EXPECT_EQ(a, 2);
    View::Destroy(va);
    Tick();  // a's routine runs this frame, then a is destroyed
    const int aWhenGone = a;
    Tick();
    Tick();
    EXPECT_EQ(a, aWhenGone);
    // Five Ticks have passed since b was attached, one count for each, so destroying a did not
    // disturb b.
    EXPECT_EQ(b, 5);

    int owner = 0;
    int c = 0;
    auto id = Routines::Main().Start(&owner, [](int& n) -> Routine {
        while (true) {
            ++n;
            co_await NextFrame();
        }
    }(c));
    EXPECT_TRUE(Routines::Main().IsRunning(id));
    Routines::Main().StopAll(&owner);
    Tick();
    // The single count comes from the immediate run inside Start; StopAll came before the first
    // resume.
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(Routines::Main().IsRunning(id));
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrStartOthers) {
    int owner = 0;
    std::vector<int> order;
    Routines::Id self = 0;
    // The id is known only after Start returns, so the routine takes it by reference and waits a
    // frame before reading it.
    self = Routines::Main().Start(
        &owner, [](std::vector<int>& o, Routines::Id& me, int* own) -> Routine {
            co_await NextFrame();
            Routines::Main().Start(own, [](std::vector<int>& o2) -> Routine {
                o2.push_back(2);
                co_await NextFrame();
                o2.push_back(3);
            }(o));
            o.push_back(1);
            // Stopping itself does not cut the running step short; it takes effect at the next
            // wait, so the 99 is not reached.
            Routines::Main().Stop(me);
            co_await NextFrame();
            o.push_back(99);  // never: stopped
        }(order, self, &owner));
    Tick();
    Tick();
    Tick();
    // The inner routine pushes 2 as soon as it is started, before the outer one pushes 1; its 3
    // follows a frame later, which shows that it outlives the routine that started it.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(Routines::Main().Count(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutine) {
    int owner = 0;
    int other = 0;
    Log::Capture log;
    Routines::Main().Start(&owner, []() -> Routine {
        // Waiting first makes the throw happen inside Tick rather than inside Start.
        co_await NextFrame();
        throw std::runtime_error("bad value");
    }());
    Routines::Main().Start(&owner, [](int& n) -> Routine {
        co_await NextFrame();
        co_await NextFrame();
        ++n;
    }(other));
    Tick();
    EXPECT_TRUE(log.Contains("A timed routine ended early"));
    // The failed routine is gone while the other, under the same owner, still has one frame to
    // wait.
    EXPECT_EQ(Routines::Main().Count(), 1u);
    Tick();
    EXPECT_EQ(other, 1);
}

}  // namespace
}  // namespace twinsight
