#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class ScoreCounter;
class Text;

// The win popup: the game's points counting up, up to three stars popping
// in, confetti, and the way back to the map.
class PopupWinGame : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupWinGame"; }
    void Bind(FieldBinder& binder) override;

    View* star1 = nullptr;
    View* star2 = nullptr;
    View* star3 = nullptr;
    Button* continueButton = nullptr;
    Text* levelLabel = nullptr;
    Text* coupeLabel = nullptr;
    Text* pointsLabel = nullptr;
    View* conffeti_1 = nullptr;
    View* conffeti_2 = nullptr;

    // The stars shown for a star value: rounded half to even, 1 to 3.
    static int StarsShown(double stars);

  protected:
    void Awake() override;

  private:
    static void SendWinAnalytics(int id, int points);
};

}  // namespace twinsight
