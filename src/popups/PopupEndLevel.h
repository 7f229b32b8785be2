#pragma once

#include <vector>

#include "popups/Countdown.h"
#include "popups/PopupBase.h"

namespace twinsight {

class Button;
class PopupEndLevelPlayer;
class Text;

// The round-end popup: every participant ranked by points so far, the
// last one leaving the match with a falling card, then a countdown into
// the next round (or a hand-over at once when the match is decided).
class PopupEndLevel : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupEndLevel"; }
    void Bind(FieldBinder& binder) override;

    // Fills the ranking rows and starts the elimination of the last one.
    void SetRandomOpponents();

    View* hint = nullptr;
    Text* hintMessage = nullptr;
    Button* row_hint_1 = nullptr;
    Button* row_hint_2 = nullptr;
    Button* row_hint_3 = nullptr;
    View* row_icon_1 = nullptr;
    View* row_icon_2 = nullptr;
    View* row_icon_3 = nullptr;
    Text* levelLabel = nullptr;
    Text* roundLabel = nullptr;
    Text* tournamentsLabel = nullptr;
    Text* difBunusLabel = nullptr;
    Text* timeBunusLabel = nullptr;
    Text* winBunusLabel = nullptr;
    Text* totalBunusLabel = nullptr;
    Text* roundsTimerLabel = nullptr;
    Text* levelValue = nullptr;
    Text* roundValue = nullptr;
    Text* roundsTimerValue = nullptr;
    std::vector<PopupEndLevelPlayer*> users;
    View* timer = nullptr;
    Countdown countdown;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ShowHint(int n);
    Routine Eliminate(PopupEndLevelPlayer* row);
    Routine DecideAfterRanking();
    Routine ScoreSound();
    void HandOver(float closeDelay);
    bool handedOver_ = false;
};

}  // namespace twinsight
