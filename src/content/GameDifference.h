#pragma once

#include <cstdint>
#include <span>

#include "core/EnumNames.h"

namespace twinsight {

// One difference of a level in a participant's match copy: whether and
// when it was found, and how hard it is (which sets its reference time).
class GameDifference {
  public:
    enum class Difficulty { Easy = 0, Meddium = 1, Hard = 2 };

    GameDifference() = default;
    explicit GameDifference(std::int32_t id_) : id(id_) {}

    // startTime = App serverTime (the round started).
    void SetStartTime();
    // finded = true; findedTime = serverTime - startTime.
    void SetFinded();
    // 0 -> Easy, 1 -> Meddium, anything else (negatives too) -> Hard.
    void SetDifficulty(int dif);

    std::int32_t id = 0;  // 0 .. dif - 1
    bool finded = false;
    std::int64_t findedTime = 0;  // seconds from the round start to the find
    Difficulty difficulty = Difficulty::Easy;
    std::int64_t startTime = 0;  // serverTime when the round started
};

inline std::span<const EnumName<GameDifference::Difficulty>> EnumNamesOf(
    GameDifference::Difficulty) {
    static constexpr EnumName<GameDifference::Difficulty> names[] = {
        {"Easy", GameDifference::Difficulty::Easy},
        {"Meddium", GameDifference::Difficulty::Meddium},
        {"Hard", GameDifference::Difficulty::Hard}};
    return names;
}

}  // namespace twinsight
