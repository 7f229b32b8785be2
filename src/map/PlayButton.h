#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;
class Text;

// The big button of the map: starts the player's next game. It is blocked
// (grey, ignores presses) while the catalogue holds no next game; a new
// player's first start runs the tutorial game by itself three seconds after
// the map appears; a player without lives is sent to the buy-lives popup,
// and unless adverts are removed the booster advert offer comes before the
// match.
class PlayButton : public Component {
  public:
    enum class Status { play = 0, no_lives = 1 };

    std::string TypeName() const override { return "PlayButton"; }
    void Bind(FieldBinder& binder) override;

    static constexpr const char* kNormalSprite = "Images/Main/PlayButton/btnTopPlay@2x";
    static constexpr const char* kPressedSprite = "Images/Main/PlayButton/play@2x";
    static constexpr const char* kBlockedSprite = "Images/Main/PlayButton/btnTopPlayGray@2x";
    // The new player's wait before the tutorial starts by itself.
    static constexpr float kAutoplaySeconds = 3.0f;

    Text* level = nullptr;
    Text* timer = nullptr;
    Image* image = nullptr;
    Status status = Status::play;
    std::int32_t lastNotPassedDefaultGame = 0;
    bool autoplay = false;
    float timeFromLastDifference = 0.0f;
    bool blocked = false;

    // What a released press does (the Button on this view calls it).
    void Press();
    // Re-reads the profile and the catalogue (also done when shown).
    void Refresh();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ShowLook(const char* sprite, float labelScale);
    void StartAfterPressedLook();

    Button* button_ = nullptr;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
