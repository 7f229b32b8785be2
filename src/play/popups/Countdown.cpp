/*
 * Counts down frame by frame while running, with a sound for each new second, then calls back
 * once.
 */
#include "play/popups/Countdown.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/AudioManager.h"
#include "platform/engine/Text.h"

namespace twinsight {

void Countdown::Begin() {
    running_ = true;
}

void Countdown::Step(float dt, Text* value, const std::function<void()>& done) {
    if (!running_) return;
    startTimerValue -= dt;
    // Starting from 4.0, the first frame already gives 3; 1.99 gives 1 and ends the count.
    const int s = static_cast<int>(std::floor(std::fmod(startTimerValue, 60.0f)));
    AudioManager& audio = *App::Instance().audioManager;
    if (s < 2) {
        audio.PlaySound(AudioManager::Sounds::countdown_sound_00, 0.3f);
        // Cleared before the callback, so later frames return at once.
        running_ = false;
        if (done) done();
        return;
    }
    if (std::find(secondsList.begin(), secondsList.end(), s) == secondsList.end()) {
        // Remembered because the same second comes up on many frames.
        secondsList.push_back(s);
        audio.PlaySound(AudioManager::Sounds::countdown_sound, 0.3f);
    }
    if (value) value->SetText(std::to_string(s));
}

}  // namespace twinsight
