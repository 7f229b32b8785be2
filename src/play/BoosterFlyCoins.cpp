/*
 * Shows the coins paid for a booster dropping away from its button. The view stays parked aside
 * while idle; a use with a price starts Fly, which waits, places and fills the label, moves it
 * down and parks it again.
 */
#include "play/BoosterFlyCoins.h"

#include "core/Payload.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(BoosterFlyCoins)

void BoosterFlyCoins::Bind(FieldBinder& binder) {
    binder.Bind("flyValue", flyValue);
}

void BoosterFlyCoins::Awake() {
    Park();
}

void BoosterFlyCoins::Park() {
    // Out of sight until the next purchase.
    PlaceAt({100, 0, 0});
}

void BoosterFlyCoins::OnUse(Vec3 from, const Payload& payload) {
    const auto price = payload.GetInt("boosterPrice");
    // A price of 0 means the stock paid, so nothing flies.
    if (!price || *price == 0) return;
    StartRoutine(Fly(from, *price));
}

Routine BoosterFlyCoins::Fly(Vec3 from, int price) {
    co_await WaitSeconds(0.5);
    PlaceAt(from);
    if (flyValue) flyValue->SetText("-" + std::to_string(price));
    // Parking comes about 1.6 seconds after the use: 0.5 waiting, 0.1 delay and 1.0 moving.
    Tweens::Main()
        .MoveBy(GetView(), {0, -0.5f * Screen::kCanvasPerWorld, 0}, 1.0)
        .SetDelay(0.1)
        .OnComplete([this] { Park(); });
}

}  // namespace twinsight
