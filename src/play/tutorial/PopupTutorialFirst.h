#pragma once

#include <span>

#include "core/EnumNames.h"
#include "ui/PopupBase.h"

namespace twinsight {

class BoosterView;
class Button;
class GameLeaderboardCell;
class RichText;
class Text;

// The first match's tutorial steps: welcome (then a hint points at a
// difference), the opponent (an arrow at their live leaderboard row) and
// the boosters (a hand at the lit hint button).
class PopupTutorialFirst : public PopupBase {
  public:
    enum class Type { TutWellcome = 0, TutOpponent = 1, TutBooster = 2, None = 3 };

    std::string TypeName() const override { return "PopupTutorialFirst"; }
    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;

    void CloseStep();

    Text* title = nullptr;
    Text* message = nullptr;
    Button* button = nullptr;
    Button* buttonPad = nullptr;
    GameLeaderboardCell* cell = nullptr;
    View* arrow = nullptr;
    View* hand = nullptr;
    Type type = Type::None;

  protected:
    void Awake() override;
    void Start() override;
    // The play screen took another layout: the lit copy, the arrow or the
    // hand and the close button follow it.
    void OnScreenResized() override;

  private:
    Routine ShowOpponentHint();
    // Lays the row copy over the opponent's live row and the arrow below it.
    void PointAtOpponent();
    void ShowBoosterHint();
    // Sets the hand tapping at the lit hint button's copy.
    void PointAtBooster();
    // The close button of a pad screen or of a phone screen.
    void ShowButtonForScreen();

    BoosterView* boosterCopy_ = nullptr;
};

inline std::span<const EnumName<PopupTutorialFirst::Type>> EnumNamesOf(PopupTutorialFirst::Type) {
    static constexpr EnumName<PopupTutorialFirst::Type> names[] = {
        {"TutWellcome", PopupTutorialFirst::Type::TutWellcome},
        {"TutOpponent", PopupTutorialFirst::Type::TutOpponent},
        {"TutBooster", PopupTutorialFirst::Type::TutBooster},
        {"None", PopupTutorialFirst::Type::None}};
    return names;
}

}  // namespace twinsight
