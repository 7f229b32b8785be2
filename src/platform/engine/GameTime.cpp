/*
 * Moves the scaled and the real clock on together, one step per frame.
 */
#include "platform/engine/GameTime.h"

namespace twinsight {

GameTime& GameTime::Main() {
    static GameTime instance;
    return instance;
}

void GameTime::Advance(double realSeconds) {
    // The negated test also turns NaN into 0.
    if (!(realSeconds > 0.0)) realSeconds = 0.0;
    ++frameCount_;
    unscaledDeltaTime_ = realSeconds;
    deltaTime_ = realSeconds * timeScale_;
    realTime_ += realSeconds;
    time_ += deltaTime_;
}

void GameTime::Reset() {
    *this = GameTime();
}

}  // namespace twinsight
