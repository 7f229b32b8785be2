#pragma once

#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Screen.h"

namespace twinsight::testing {

// Every engine test starts from an empty scene at time 0 on a 1334 × 750
// screen and leaves nothing behind.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::Main().Resize(1334, 750);
        FrameLoop::Main().Reset();
    }
    void TearDown() override { FrameLoop::Main().Reset(); }
    View& Root() { return *Scenes::Main().Root(); }
    static void Tick(double dt = 1.0 / 60.0) { FrameLoop::Main().Tick(dt); }
};

}  // namespace twinsight::testing
