#pragma once

#include <functional>
#include <vector>

#include "content/Boosters.h"
#include "core/Subscription.h"
#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class DifferenceShape;
class Image;
class Text;

// A booster button of the play screen: it shows the player's stock of its
// booster, or its price with a coin when the stock is empty, and uses the
// booster when pressed. The hint is used at once (it marks one difference
// found after a short flight); radar and freeze open their aiming popups,
// first with an explanation until the player ticks it away.
//
// Two quick hint presses never aim at the same difference: a press picks
// the first zone that is neither found nor already being hinted, and when
// there is none the press does nothing and costs nothing.
class BoosterView : public Component {
  public:
    static constexpr const char* kTag = "booster";

    std::string TypeName() const override { return "BoosterView"; }
    void Bind(FieldBinder& binder) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    void UpdateIcon();
    void UpdateLabel();
    // The first zone of the right picture not found yet and not aimed at by
    // a hint in flight, or null.
    DifferenceShape* GetNotFundedDifference() const;
    void OnPress();

    Image* boosterIcon = nullptr;
    Text* currencyPrice = nullptr;
    Image* currencyIcon = nullptr;
    Button* button = nullptr;
    Boosters::Type type = Boosters::Type::hint;
    View* arrows = nullptr;
    std::function<void()> closeTutorial;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnFind();
    void PressHint();
    Routine UseHint(float delay, int id, int level);

    // Difference ids of hints paid for and not yet landed.
    std::vector<int> hintsInFlight_;
    Lifetime lifetime_;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
