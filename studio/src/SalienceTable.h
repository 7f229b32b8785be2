#pragma once

#include <string>

#include "LevelValidator.h"

namespace twinsight::studio {

// SalienceTable turns a check's measured differences into the text
// `twinsight-studio check` prints: the distribution of salience (score,
// area, contrast, clutter) and of difficulty per island and per game, the
// kinds of difference, and how many themes the levels use.
class SalienceTable {
  public:
    static std::string Format(const CheckReport& report);
};

}  // namespace twinsight::studio
