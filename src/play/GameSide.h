#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class DifferenceShape;
class Image;

// One of the two pictures of the level on screen (tagged "left_side" for
// picture 1 and "right_side" for picture 2). It flips between the card back
// and the picture, reads the level's data file, lays one zone per
// difference over the picture and turns the player's taps into finds or
// misses. The zones live under the picture view, so a zoomed picture moves
// its zones with it.
class GameSide : public Component {
  public:
    static constexpr const char* kLeftTag = "left_side";
    static constexpr const char* kRightTag = "right_side";
    static constexpr const char* kCardBack = "Images/Game/Common/cardBack";
    static constexpr const char* kMissImage = "Images/Game/Common/imgMiss@2x";

    std::string TypeName() const override { return "GameSide"; }
    void Bind(FieldBinder& binder) override;

    void OpenCards();
    void CloseCards();
    // Destroys every zone, shows the card back at once, forgets the data.
    void Clear();
    // Reads the data file of the player's current level into dataJson
    // (stays empty with two warnings when it cannot be read).
    void ParceJson();
    // Points imageTexture at this side's picture file of the player's
    // current level (an empty texture with two warnings when unreadable).
    void GetImageTexture();
    // One zone from a difference entry of the data file.
    void AddDifferenceZone(const nlohmann::json& difference);
    // A tap in world units: a find, a miss, nothing (a found zone) or, under
    // an open popup, a hand-over to the radar popups only.
    void CheckTouch(float x, float y);
    void AddFailImage(float x, float y);
    DifferenceShape* GetNotFindedDifference() const;
    DifferenceShape* FindZone(int differenceId) const;
    void StopAllHints();
    bool IsLeft() const;
    // The file of this side's picture for the player's current level.
    std::string PicturePath() const;

    // Why the level on screen could not be shown ("" when it could): its
    // data file or picture is missing or damaged. The match controller reads
    // it after each opening.
    const std::string& LoadError() const { return loadError_; }
    // Whether the pictures on screen are those of the level being played,
    // with a difference still to find: once its last is found the level
    // number moves on at once, while the pictures stay up a moment.
    bool ShowsCurrentLevel() const;
    // Whether the side shows its picture with its zones in place.
    bool Ready() const { return !cardsOpened && !flipping_ && !differences.empty(); }

    View* image = nullptr;
    std::string imageTexture;
    std::optional<nlohmann::json> dataJson;
    bool touchBegan = false;
    std::vector<DifferenceShape*> differences;
    bool cardsOpened = true;

  protected:
    void Awake() override;
    void Update() override;

  private:
    // Clear, flip, data and picture, at the end of the frame of OpenCards.
    Routine OpenSequence();
    void OnFlip(const std::string& event);
    void StartFlip();
    void DestroyZones();
    void ShowTexture();

    // A tap on a zoomed picture, counted on release unless it turned into a
    // drag or a double tap.
    struct DeferredTap {
        Vec2 world;
        Vec2 canvas;
        double began = 0.0;
        bool moved = false;
        double due = 0.0;  // 0 while still pressed
    };
    std::optional<DeferredTap> deferred_;
    bool flipping_ = false;
    std::string loadError_;
    // The round and level whose pictures this side shows.
    int shownRound_ = -1, shownLevel_ = -1;
};

}  // namespace twinsight
