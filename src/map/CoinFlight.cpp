/*
 * Creates a ring of coin views around the start point and sends them one after another to a shared
 * target, each destroying itself on arrival.
 */
#include "map/CoinFlight.h"

#include <cmath>
#include <string>

#include "platform/engine/Image.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

void CoinFlight::FlyGroup(View& parent, Vec3 from, Vec3 to) {
    for (int i = 0; i < kCoins; ++i) {
        View* coin = parent.CreateChild("FlyingCoin_" + std::to_string(i));
        coin->Rect().SetSize({kCoinSize, kCoinSize});
        // A small spread around the start so the coins leave as a group.
        const float angle = static_cast<float>(i) * 2.399963f;
        // The radius cycles through 26, 32 and 38, so neighbouring coins differ in distance as
        // well as in angle.
        const float spread = 26.0f + 6.0f * static_cast<float>(i % 3);
        coin->Rect().localPosition = {from.x + std::cos(angle) * spread,
                                      from.y + std::sin(angle) * spread, from.z};
        Image* image = coin->AddComponent<Image>();
        image->SetSprite("Images/UI/coin@2x");
        image->preserveAspect = true;
        // Keeps the flying coins from catching taps meant for what lies beneath.
        image->raycastTarget = false;
        // Coin i starts i * 0.06 seconds late, so the tenth leaves at 0.54 and lands at 1.44
        // seconds.
        Tweens::Main()
            .MoveLocal(coin, to, kSeconds)
            .SetDelay(kStagger * i)
            .SetEase(Ease::InQuad)
            .OnComplete([coin] { View::Destroy(coin); });
    }
}

}  // namespace twinsight
