/*
 * Checks what the log hands to its outlets: a capture gets the bare message, while the opened file
 * gets the level in brackets before it. The open file and the stderr switch belong to the whole
 * process, so a test that changes one puts it back before it ends. A capture listens from its
 * construction until its scope closes, which is why the tests wrap it in a block or let it live to
 * their end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

TEST(Log, CaptureSeesMessagesExactlyAndFileCarriesPrefix) {
    testing::TempDir dir;
    const auto file = dir / "logs" / "debug.log";
    ASSERT_TRUE(Log::OpenFile(file));
    {
        Log::Capture capture;
        Log::Info("COMPLETE: config");
        Log::Warn("RETRY: shop");
        Log::Error("FAIL LOGIN");
        EXPECT_EQ(capture.Lines(),
                  (std::vector<std::string>{"COMPLETE: config", "RETRY: shop", "FAIL LOGIN"}));
    }
    Log::CloseFile();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // Searched for, not compared whole, so whatever stands before the level may vary.
    EXPECT_NE(content.find("[info] COMPLETE: config\n"), std::string::npos);
    EXPECT_NE(content.find("[warn] RETRY: shop\n"), std::string::npos);
    EXPECT_NE(content.find("[error] FAIL LOGIN\n"), std::string::npos);
}

TEST(Log, ManyThreadsLoseNoLineAndCaptureStopsWhenGone) {
    Log::SetStderr(false);
    std::vector<std::string> lines;
    {
        Log::Capture capture;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 200; ++i)
                    Log::Info("t" + std::to_string(t) + " " + std::to_string(i));
            });
        for (auto& thread : threads) thread.join();
        // Taken after the joins, while the capture still exists: 4 threads times 200 lines makes
        // 800.
        lines = capture.Lines();
    }
    Log::Info("after the capture");  // must not touch the destroyed capture
    Log::SetStderr(true);
    EXPECT_EQ(lines.size(), 800u);
}

TEST(Log, UnopenableFileFallsBackToStderr) {
    Log::Capture capture;
    EXPECT_FALSE(Log::OpenFile("/proc/no-such-dir/debug.log"));
    EXPECT_TRUE(capture.Contains("log: cannot open"));
    Log::Info("still logging");
    EXPECT_TRUE(capture.Contains("still logging"));
}

}  // namespace
}  // namespace twinsight
