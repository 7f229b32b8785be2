#include "play/BoosterFlyCoins.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

void BoosterFlyCoins::Bind(FieldBinder& binder) {
    binder.Bind("flyValue", flyValue);
}

void BoosterFlyCoins::Awake() {
    Park();
}

void BoosterFlyCoins::Park() {
    // Out of sight until the next purchase.
    GetView()->SetWorldPosition({100, 0, 0});
    GetView()->Rect().localPosition.z = -100;
}

void BoosterFlyCoins::OnEnable() {
    if (auto& events = App::Instance().eventsManager)
        events->StartListening(EventsManager::USER_USE_BOOSTER,
                               EventListener::Of(this, &BoosterFlyCoins::OnUseBooster));
}

void BoosterFlyCoins::OnDisable() {
    if (auto& events = App::Instance().eventsManager)
        events->StopListening(EventsManager::USER_USE_BOOSTER,
                              EventListener::Of(this, &BoosterFlyCoins::OnUseBooster));
}

void BoosterFlyCoins::OnUseBooster(const Payload* payload) {
    if (!payload) return;
    const auto from = payload->GetVector3("boosterPosition");
    const auto price = payload->GetInt("boosterPrice");
    if (!from || !price || *price == 0) return;
    StartRoutine(Fly(*from, *price));
}

Routine BoosterFlyCoins::Fly(Vec3 from, int price) {
    co_await WaitSeconds(0.5);
    GetView()->SetWorldPosition({from.x, from.y, 0});
    GetView()->Rect().localPosition.z = -100;
    if (flyValue) flyValue->SetText("-" + std::to_string(price));
    Tweens::Main()
        .MoveBy(GetView(), {0, -0.5f * Screen::kCanvasPerWorld, 0}, 1.0)
        .SetDelay(0.1)
        .OnComplete([this] { Park(); });
}

TS_REGISTER_COMPONENT(BoosterFlyCoins)

}  // namespace twinsight
