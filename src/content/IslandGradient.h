#pragma once

#include <string>

namespace twinsight {

// The two background colours of an island ("#RRGGBB" texts).
struct IslandGradient {
    std::string bottom;
    std::string top;
};

}  // namespace twinsight
