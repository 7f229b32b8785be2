#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class Image;
class Text;
class TournamentUser;
class View;

// One row of the tournament popup: the place (a medal for the first three),
// avatar, name, stars, and what the place wins.
class TournamentOpponentCell : public Component {
  public:
    std::string TypeName() const override { return "TournamentOpponentCell"; }
    void Bind(FieldBinder& binder) override;

    static constexpr const char* kTemplate = "Prefabs/map/PopupTournament/TournamentOpponentCell";
    static constexpr const char* kFolder = "Images/Popups/PopupTournament/";

    Image* placeImage = nullptr;
    Text* placeNumber = nullptr;
    Image* avatar = nullptr;
    Text* userName = nullptr;
    Text* stars = nullptr;
    View* prizeCoins = nullptr;
    Text* prizeCoinsValue = nullptr;
    View* prizeBooster = nullptr;
    Text* prizeBoosterValue = nullptr;
    Image* coloredBorder = nullptr;

    // Fills the row for the participant at 0-based position `index`; its
    // place is index + 1, and so is the configured prize it shows.
    void SetUser(const TournamentUser& user, int index);

    // The sprite of a coins prize for a place, and of a booster prize kind
    // ("" for a kind without one).
    static std::string CoinsSprite(int place);
    static std::string BoosterSprite(const std::string& kind);
};

}  // namespace twinsight
