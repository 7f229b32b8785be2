/*
 * Stamps a difference with server time; SetFinded subtracts startTime, so without an earlier
 * SetStartTime findedTime would be the whole clock value.
 */
#include "content/GameDifference.h"

#include "core/App.h"

namespace twinsight {

void GameDifference::SetStartTime() {
    startTime = App::Instance().serverTime();
}

void GameDifference::SetFinded() {
    finded = true;
    findedTime = App::Instance().serverTime() - startTime;
}

void GameDifference::SetDifficulty(int dif) {
    difficulty = dif == 0 ? Difficulty::Easy : dif == 1 ? Difficulty::Meddium : Difficulty::Hard;
}

}  // namespace twinsight
