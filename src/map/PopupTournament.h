#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Lifetime.h"
#include "profile/TournamentPrize.h"
#include "tournaments/TournamentUser.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class ScrollView;
class Text;
class View;

// The full standings of the player's tournament, read once when it opens:
// every participant with what the place wins, the player's place and the
// time left. A prize from an earlier tournament waiting in the profile is
// presented with a collect button; one prize per opening. A prize is taken
// off the profile only after its grant was stored, so a grant that fails
// stays collectable, and a prize being collected cannot be collected again.
class PopupTournament : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupTournament"; }
    void Bind(FieldBinder& binder) override;

    View* contayner = nullptr;
    Text* title = nullptr;
    Text* scrollTitle = nullptr;
    View* rewardView = nullptr;
    Text* rewardLabel = nullptr;
    Text* rewardValue = nullptr;
    Image* rewardIcon = nullptr;
    Text* placeValue = nullptr;
    Text* timerValue = nullptr;
    Button* butttonCollect = nullptr;
    Text* butttonCollectLabel = nullptr;
    Button* butttonClose = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<TournamentUser> users;
    std::int64_t endTournamentUnix = 0;
    std::optional<TournamentPrize> firstPrize;

    void Collect();
    // Whether the standings read has finished (with or without a node).
    bool StandingsRead() const { return read_; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ReadStandings();
    void CheckPrize();
    void FinishRead();

    Lifetime lifetime_;
    bool read_ = false;
};

}  // namespace twinsight
