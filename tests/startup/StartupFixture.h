/*
 * Starts a cloud for a test and drives the game by hand, frame by frame. SetUp resets the
 * process-wide state before the cloud starts; a test then loads a scene and ticks the frame loop
 * until a condition on the scenes, the log or the opened URLs holds. TearDown drops the cloud and
 * the settings that point at this fixture.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/App.h"
#include "platform/cloud/PushMessaging.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AppPaths.h"
#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"
#include "support/CloudFixture.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "ui/PopupsManager.h"

namespace twinsight::testing {

// The game's start on a real cloud seeded with the generated content, in a
// fresh application root, with nobody signed in; the scenes run in this
// process on the frame loop.
class StartupFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        App::ResetForTests();
        AppPaths::SetRoot(root.path());
        AnalyticsSink::SetFolder(root.path() / "logs");
        Screen::Main().Resize(1334, 750);
        FrameLoop::Main().Reset();
        UrlOpener::SetHandler([this](const std::string& url) { opened.push_back(url); });
        CloudFixture::Options options;
        options.signIn = false;
        options.installDefaults = true;
        options.contentDir = TS_CONTENT_DIR;
        // Read only here, so a derived fixture assigns `tune` before it calls this SetUp.
        if (tune) options.tune = tune;
        cloud = std::make_unique<CloudFixture>(options);
        // A failure returns from this function only; a derived SetUp goes on after its call,
        // though gtest then skips the test body.
        ASSERT_TRUE(cloud->Ok()) << cloud->Error();
    }
    void TearDown() override {
        PushMessaging::Main().UnsubscribeAll();
        FrameLoop::Main().Reset();
        App::ResetForTests();
        cloud.reset();
        // The handler captures `this`, so it must be gone before the fixture is destroyed.
        UrlOpener::SetHandler(nullptr);
        AnalyticsSink::SetFolder({});
        AppPaths::SetRoot({});
    }

    // Frames of 1/60 s (with a short real pause for the cloud's answers)
    // until `done` holds; false after `realLimit` seconds.
    static bool Run(const std::function<bool()>& done, double realLimit = 30.0) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            // The limit counts real time, not game time: with a 0.5 ms pause per 16.7 ms frame,
            // the game can run up to about 33 times faster than the clock.
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
                realLimit)
                return false;
            FrameLoop::Main().Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    static bool RunUntilScene(const std::string& name, double realLimit = 30.0) {
        return Run([&] { return Scenes::Main().CurrentName() == name; }, realLimit);
    }
    static void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            FrameLoop::Main().Tick(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    std::function<void(twinsight::cloud::CloudServerOptions&)> tune;
    TempDir root;
    std::unique_ptr<CloudFixture> cloud;
    std::vector<std::string> opened;
    Log::Capture log;
};

}  // namespace twinsight::testing
