#include <gtest/gtest.h>

#include "play/popups/PopupWinGame.h"

namespace twinsight {
namespace {

// Stars shown: the star value rounded half to even, and never more than the
// three stars the popup has, so a game above 1000 points shows all three.
TEST(PopupWinGame, StarsShownRoundHalfToEvenUpToThree) {
    const std::pair<double, int> cases[] = {{0.4, 0},  {1.5, 2}, {2.5, 2}, {2.6, 3},
                                            {3.33, 3}, {3.5, 3}, {4.4, 3}, {5.0, 3}};
    for (const auto& [stars, shown] : cases)
        EXPECT_EQ(PopupWinGame::StarsShown(stars), shown) << stars;
}

}  // namespace
}  // namespace twinsight
