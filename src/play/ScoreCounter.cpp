/*
 * Runs a number on the view's text from one value to another in a routine; `score` holds the
 * number reached, and routine_ the count in progress, or 0.
 */
#include "play/ScoreCounter.h"

#include <cmath>

#include "platform/engine/GameTime.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(ScoreCounter)
TS_REGISTER_COMPONENT(ScoreCounterTMP)

bool ScoreCounter::Configure(const nlohmann::json& properties, std::string& error) {
    return JsonProps::Number(properties, "duration", duration, error);
}

void ScoreCounter::Show() {
    if (auto* text = GetView()->GetComponent<Text>()) text->SetText(std::to_string(score));
}

void ScoreCounter::SetScore(float delay, std::int32_t value) {
    // Starts from `score`, which during a running count is the value reached so far.
    SetScore(delay, score, value);
}

void ScoreCounter::SetScore(float delay, std::int32_t from, std::int32_t to) {
    // Two counts at once would overwrite each other's text.
    if (routine_) StopRoutine(routine_);
    if (auto* text = GetView()->GetComponent<Text>()) text->SetText("0");
    routine_ = StartRoutine(Count(delay, from, to));
}

Routine ScoreCounter::Count(float delay, std::int32_t from, std::int32_t to) {
    co_await WaitRealSeconds(delay);
    float t = 0;
    while (t < duration) {
        t += static_cast<float>(GameTime::Main().UnscaledDeltaTime());
        // Leaving here lets the exact target be written below; a duration of 0 skips the loop.
        if (t >= duration) break;
        // Halfway from 0 to 10 this gives 5; fractions are cut toward zero.
        score = static_cast<std::int32_t>(
            std::trunc(static_cast<float>(from) + (static_cast<float>(to - from)) * t / duration));
        Show();
        co_await NextFrame();
    }
    score = to;
    Show();
    routine_ = 0;
}

}  // namespace twinsight
