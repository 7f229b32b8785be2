// A text that changes every frame (the match timer) draws without a single
// heap allocation once its characters have been seen (CountingNew counts).
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "support/CountingNew.h"

namespace twinsight {
namespace {

TEST(TextAllocations, ATimerThatChangesEveryFrameAllocatesNothing) {
    FrameLoop::Main().Reset();
    auto window = GameWindow::OpenOffscreen(1334, 750);
    ASSERT_NE(window, nullptr);
    View* v = Scenes::Main().Root()->CreateChild("Timer");
    v->Rect().SetSize({300, 80});
    Text* timer = v->AddComponent<Text>();
    timer->fontSize = 44;
    timer->outline = 2;
    Text* score = Scenes::Main().Root()->CreateChild("Score")->AddComponent<Text>();
    score->GetView()->Rect().SetSize({400, 80});
    score->GetView()->Rect().localPosition = {0, -200, 0};
    score->font = "Quicksand-SemiBold";  // a name too long to be kept inside a string
    long frame = 0;
    auto step = [&] {
        ++frame;
        char text[64];
        std::snprintf(text, sizeof text, "%02ld:%02ld", frame / 60 % 60, frame % 60);
        timer->SetText(text);
        std::snprintf(text, sizeof text, "<b>%ld</b> <color=#FFC53D>pts</color>", frame * 7);
        score->SetText(text);
        FrameLoop::Main().Tick(1.0 / 60.0);
        window->Render();
    };
    // Every digit and the look of both texts once.
    for (int i = 0; i < 180; ++i) step();
    const long before = testing::AllocationCount();
    for (int i = 0; i < 120; ++i) step();
    EXPECT_EQ(testing::AllocationCount() - before, 0)
        << "allocations in 120 frames of changing texts";
    FrameLoop::Main().Reset();
}

}  // namespace
}  // namespace twinsight
