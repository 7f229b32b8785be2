#pragma once

#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Image;
class Payload;

// The emoji chat beside the leaderboard: a toggle opens a panel of 20
// emojis; picking one closes the panel and sends a little burst of copies
// out of the player's avatar. The opponents chat too, now and then: after a
// find of the player's a random opponent may react, and a bot that has just
// cleared a level may cheer; their bursts leave their own avatars. It is a
// local effect: nothing is sent anywhere, and the tutorial game stays quiet.
// The chances come from the settings ("opponentEmojis"); draws use the
// game's shared generator, so a seeded run replays the same chat.
class GameLeaderboardEmoji : public Component {
  public:
    static constexpr int kEmojis = 20;
    static constexpr int kCopies = 6;
    // Chance that an opponent reacts to a find of the player's.
    static constexpr double kReactChance = 0.06;
    // Chance that a bot cheers when it clears a level.
    static constexpr double kCheerChance = 0.2;
    // Game seconds at least between two opponents' bursts.
    static constexpr double kQuietSeconds = 6.0;

    std::string TypeName() const override { return "GameLeaderboardEmoji"; }
    void Bind(FieldBinder& binder) override;

    void UpdatePanel();
    void Send(int id);

    Button* button = nullptr;
    Image* buttonArrow = nullptr;
    View* contayner = nullptr;
    View* all = nullptr;
    bool chatHidden = true;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Avatars of the shown rows whose participant is (or is not) the player
    // and is still in the match; `only` narrows them to one participant.
    std::vector<Vec3> Avatars(bool player, const std::string& only = "") const;
    void Burst(int id, std::vector<Vec3> starts, float volume);
    void OnPlayerFind();
    void OnAnyFind(const Payload* payload);
    // With the chance the setting names (`fallback` without one), a burst
    // from the avatar of `sender`, or of a random opponent when that is
    // empty; never in the tutorial game, nor soon after the last one.
    void MaybeOpponentBurst(const char* chanceSetting, double fallback, const std::string& sender);
    void Fly(int id, Vec3 start);
    // Where `copy`, just placed on its avatar, lands when thrown by `offset`
    // (canvas units), in its parent's local position, kept inside the screen.
    static Vec2 OnScreenLanding(const View& copy, Vec2 offset);

    double lastOpponentBurst_ = -1e9;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
