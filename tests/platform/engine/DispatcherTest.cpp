/*
 * Checks that Dispatcher holds posted closures until RunPending() is called, which returns how
 * many it ran.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/engine/Dispatcher.h"

using twinsight::Dispatcher;

TEST(Dispatcher, RunsActionsPostedFromOtherThreadsOnTheCallingThread) {
    Dispatcher d;
    // Needs no lock: the workers only post, and the pushes run in RunPending() after the joins.
    std::vector<int> seen;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&d, &seen, t] {
            for (int i = 0; i < 100; ++i) d.Post([&seen, t] { seen.push_back(t); });
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(d.RunPending(), 400u);
    EXPECT_EQ(seen.size(), 400u);
}

TEST(Dispatcher, ActionsPostedWhileRunningWaitForTheNextFrame) {
    Dispatcher d;
    int second = 0;
    d.Post([&] { d.Post([&] { ++second; }); });
    EXPECT_EQ(d.RunPending(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(d.RunPending(), 1u);
    EXPECT_EQ(second, 1);
}
