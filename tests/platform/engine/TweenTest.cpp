/*
 * Checks the easing curves and the tweens that move, scale and rotate views over time. A tween is
 * started through Tweens::Main(), adjusted by chained calls and then advanced by Tick; it follows
 * game time unless SetRealTime is called. The tests step to chosen moments and compare the view's
 * rect with values worked out by hand. Many set Ease::Linear so that elapsed time maps directly to
 * distance. The last tests cover destroyed views and callbacks that start further work.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

using TweenTest = testing::EngineTest;

TEST(Easing, EndpointsAndShapes) {
    const Ease all[] = {Ease::Linear,    Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                        Ease::InCubic,   Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,
                        Ease::OutSine,   Ease::InOutSine, Ease::InBack,     Ease::OutBack,
                        Ease::InOutBack, Ease::OutBounce};
    // Whatever its shape, each listed curve has to begin at 0 and end at 1, or a tween would jump
    // at its start or miss its target.
    for (Ease e : all) {
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-4f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-4f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 2.0f), 1.0f, 1e-4f) << "progress is clamped";
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_NEAR(Evaluate(Ease::InOutBack, 0.5f), 0.5f, 1e-5f);
    // Back in-out dips below 0 early and overshoots 1 late.
    EXPECT_LT(Evaluate(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(Evaluate(Ease::InOutBack, 0.9f), 1.0f);
}

TEST_F(TweenTest, MoveScaleRotateReachTheirTargetsOverGameTime) {
    View* v = Root().CreateChild("v");
    Tweens::Main().MoveLocal(v, {100, 50, 0}, 1.0).SetEase(Ease::Linear);
    Tweens::Main().Scale(v, {2, 3}, 1.0).SetEase(Ease::Linear);
    Tweens::Main().RotateBy(v, 90, 2.0).SetEase(Ease::Linear);
    // Half of the one-second tweens is done: x is 50 and the y scale is 1 + (3 - 1) / 2 = 2. The
    // rotation is a quarter through its two seconds, 90 / 4 = 22.5.
    Tick(0.5);
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 50);
    EXPECT_FLOAT_EQ(v->Rect().localScale.y, 2);
    EXPECT_FLOAT_EQ(v->Rect().localRotation, 22.5f);
    GameTime::Main().SetTimeScale(0);  // paused: nothing moves
    Tick(0.5);
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 50);
    GameTime::Main().SetTimeScale(1);
    Tick(0.7);  // past the end: exactly on target
    EXPECT_EQ(v->Rect().localPosition, (Vec3{100, 50, 0}));
    EXPECT_EQ(v->Rect().localScale, (Vec2{2, 3}));
    // Game time is now 0.5 + 0.7 + 0.8 = 2.0, the length of the rotation; the half second spent at
    // scale 0 does not count.
    Tick(0.8);
    EXPECT_FLOAT_EQ(v->Rect().localRotation, 90);
    EXPECT_EQ(Tweens::Main().Count(), 0u);
}

TEST_F(TweenTest, MoveByAndRotateByStartFromWhereTheViewIsAfterTheDelay) {
    View* v = Root().CreateChild("v");
    v->Rect().localPosition = {10, 0, 0};
    Tweens::Main().MoveBy(v, {5, 5, 0}, 1.0).SetDelay(1.0);
    Tick(0.5);
    v->Rect().localPosition = {20, 0, 0};  // moved by someone else during the delay
    // This frame uses up the delay, and the start is read only then: 20 + 5 gives 25, where a
    // start read at creation would give 15.
    Tick(0.5);
    Tick(1.0);
    EXPECT_EQ(v->Rect().localPosition, (Vec3{25, 5, 0}));
}

TEST_F(TweenTest, WorldMoveAndPathUseWorldPositions) {
    View* parent = Root().CreateChild("parent");
    parent->Rect().localPosition = {75, 75, 0};  // one world unit right and up
    parent->Rect().localScale = {2, 2};
    View* v = parent->CreateChild("v");
    // The parent sits one world unit right and up at double scale, so world (3, -1) is ((3 - 1) *
    // 75 / 2, (-1 - 1) * 75 / 2) = (75, -75) in local units. A mix-up of the two spaces would
    // show.
    Tweens::Main().Move(v, {3, -1, 0}, 1.0);
    Tick(1.0);
    EXPECT_NEAR(v->WorldPosition().x, 3, 1e-4);
    EXPECT_NEAR(v->WorldPosition().y, -1, 1e-4);

    // Even speed along the path: half the time is half the length.
    Tweens::Main().Path(v, {Vec3{3, 3, 0}, Vec3{-1, 3, 0}}, 2.0);  // legs of 4 and 4
    Tick(1.0);
    EXPECT_NEAR(v->WorldPosition().x, 3, 1e-3);
    EXPECT_NEAR(v->WorldPosition().y, 3, 1e-3);
    // At 1.5 of 2 seconds, 6 of the 8 units are covered: the first leg and half of the second,
    // from x = 3 to x = 1.
    Tick(0.5);
    EXPECT_NEAR(v->WorldPosition().x, 1, 1e-3);
    Tick(0.5);
    EXPECT_NEAR(v->WorldPosition().x, -1, 1e-3);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndCompleteOnce) {
    View* v = Root().CreateChild("v");
    int done = 0;
    Tweens::Main()
        .MoveLocal(v, {10, 0, 0}, 1.0)
        .SetEase(Ease::Linear)
        .SetLoops(3, Tween::Loop::PingPong)
        .OnComplete([&] { ++done; });
    Tick(0.5);
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 5);
    // Time 1.5 is half of the second play, which runs backwards from 10 to 0.
    Tick(1.0);  // in the way back
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 5);
    // At 1.75 three quarters of the way back is done, leaving 2.5.
    Tick(0.25);
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 2.5f);
    // This frame goes from 1.75 to 3.0, across the turn at 2.0, so the time left over from one
    // play has to carry into the next.
    Tick(1.25);  // third play, forward, ends on the target
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 10);
    Tick(1.0);
    EXPECT_EQ(done, 1);

    View* w = Root().CreateChild("w");
    Tweens::Main()
        .MoveLocal(w, {10, 0, 0}, 1.0)
        .SetEase(Ease::Linear)
        .SetLoops(-1, Tween::Loop::Restart);
    // A count of -1 repeats without end. One frame skips two whole plays and lands a quarter into
    // the third, at 2.5.
    Tick(2.25);
    EXPECT_FLOAT_EQ(w->Rect().localPosition.x, 2.5f);
    EXPECT_TRUE(Tweens::Main().IsTweening(w));
}

TEST_F(TweenTest, DestroyingTheViewStopsItsTweensWithoutCallbacks) {
    View* v = Root().CreateChild("v");
    bool completed = false;
    bool called = false;
    Tweens::Main().MoveLocal(v, {10, 0, 0}, 1.0).OnComplete([&] { completed = true; });
    Tweens::Main().DelayedCall(v, 0.5, [&] { called = true; });
    View::Destroy(v);
    // Destroy only queues the view, so a short frame is needed to remove it. At 0.1 seconds
    // neither tween is due, so what clears the count is the destruction.
    Tick(0.1);
    EXPECT_EQ(Tweens::Main().Count(), 0u);
    Tick(2.0);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(called);
}

TEST_F(TweenTest, CallbacksMayStartNewTweensAndRealTimeTweensIgnoreThePause) {
    View* v = Root().CreateChild("v");
    int step = 0;
    Tweens::Main().DelayedCall(v, 0.5, [&] {
        step = 1;
        // Adds a tween while the frame is still running the callback of another. Its half second
        // counts from here, so step 2 comes one frame later, not in the same one.
        Tweens::Main().DelayedCall(v, 0.5, [&] { step = 2; });
    });
    Tick(0.5);
    EXPECT_EQ(step, 1);
    Tick(0.5);
    EXPECT_EQ(step, 2);

    GameTime::Main().SetTimeScale(0);
    // With the scale at 0 a game-time tween would stay at 0; the real half second brings this one
    // to 5.
    Tweens::Main().MoveLocal(v, {10, 0, 0}, 1.0).SetEase(Ease::Linear).SetRealTime();
    Tick(0.5);
    EXPECT_FLOAT_EQ(v->Rect().localPosition.x, 5);
}

}  // namespace
}  // namespace twinsight
