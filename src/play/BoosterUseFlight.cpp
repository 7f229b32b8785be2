/*
 * Ties the flights to the booster-use event: the subscription lasts from OnEnable to OnDisable,
 * and an event without a button position never reaches OnUse.
 */
#include "play/BoosterUseFlight.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Payload.h"
#include "platform/engine/View.h"

namespace twinsight {

void BoosterUseFlight::OnEnable() {
    subscriptions_.emplace_back(*App::Instance().eventsManager, EventsManager::USER_USE_BOOSTER,
                                this, &BoosterUseFlight::OnUseBooster);
}

void BoosterUseFlight::OnDisable() {
    subscriptions_.clear();
}

void BoosterUseFlight::OnUseBooster(const Payload* payload) {
    if (!payload) return;
    if (const auto from = payload->GetVector3("boosterPosition")) OnUse(*from, *payload);
}

void BoosterUseFlight::PlaceAt(Vec3 from) {
    GetView()->SetWorldPosition({from.x, from.y, 0});
    // Written after SetWorldPosition, which sets z too, so that this local depth is the one that
    // remains.
    GetView()->Rect().localPosition.z = -100;
}

}  // namespace twinsight
