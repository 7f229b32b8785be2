#pragma once

#include <gtest/gtest.h>

#include "core/App.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"

namespace twinsight {

// A fresh game on the map scene at the phone shape, with no cloud: enough
// for popups that show what they are given.
class MainSceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::Main().Resize(1334, 750);
        FrameLoop::Main().Reset();
        App::ResetForTests();
        App::Instance();
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
    }
    void TearDown() override {
        FrameLoop::Main().Reset();
        App::ResetForTests();
    }
};

}  // namespace twinsight
