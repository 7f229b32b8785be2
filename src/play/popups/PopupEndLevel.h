#pragma once

#include <vector>

#include "play/popups/Countdown.h"
#include "ui/PopupBase.h"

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
    // The column heads and the rows, moved down to stand centred when
    // fewer than five take part.
    View* table = nullptr;
    Countdown countdown;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Moves the table so that `shown` rows stand in the middle of the room
    // made for all of them.
    void CentreTable(std::size_t shown);
    void ShowHint(int n);
    Routine Eliminate(PopupEndLevelPlayer* row);
    Routine DecideAfterRanking();
    Routine ScoreSound();
    void HandOver(float closeDelay);
    bool handedOver_ = false;
};

}  // namespace twinsight
