#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace twinsight {

class Text;

// A number on a text that counts up to a value after a pause (real time):
// the round table's totals, the win popup's points, the lives counter.
// SetScore(delay, value) counts from the number shown; SetScore(delay,
// from, to) from an explicit start.
class ScoreCounter : public Component {
  public:
    std::string TypeName() const override { return "ScoreCounter"; }
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    void SetScore(float delay, std::int32_t value);
    void SetScore(float delay, std::int32_t from, std::int32_t to);

    float duration = 0.7f;
    std::int32_t score = 0;

  private:
    Routine Count(float delay, std::int32_t from, std::int32_t to);
    void Show();
    Routines::Id routine_ = 0;
};

// The same counter under the name the lives popup's template uses.
class ScoreCounterTMP : public ScoreCounter {
  public:
    std::string TypeName() const override { return "ScoreCounterTMP"; }
};

}  // namespace twinsight
