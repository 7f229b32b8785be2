#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class Image;
class Text;
class TournamentUser;

// One row of the map's tournament standings: place, avatar, name and
// stars; the player's own row stands out.
class TournamentButtonCell : public Component {
  public:
    std::string TypeName() const override { return "TournamentButtonCell"; }
    void Bind(FieldBinder& binder) override;

    static constexpr const char* kTemplate = "Prefabs/map/TournamentIconCell";
    static constexpr const char* kRowSprite = "Images/Main/TournamentIcon/places@2x";
    static constexpr const char* kOwnRowSprite = "Images/Main/TournamentIcon/myplace@2x";

    Image* bg = nullptr;
    Text* stars = nullptr;
    Text* place = nullptr;
    Text* username = nullptr;
    Image* avatar = nullptr;

    // Fills the row for the participant at 0-based list position `index`.
    void SetUser(const TournamentUser& user, int index);
};

}  // namespace twinsight
