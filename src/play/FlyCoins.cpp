/*
 * Sends a burst of coins across a parent view with one sound for the whole group. Each coin starts
 * scattered around `to`, flies to `from` while shrinking, and destroys itself on arrival. The
 * return value is the number of coins really launched.
 */
#include "play/FlyCoins.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Utils.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
constexpr float kCoinSize = 40.0f;
}

int FlyCoins::FlyGroup(Vec3 from, Vec3 to, View* parent) {
    // Without a parent nothing plays, not even the sound.
    if (!parent) return 0;
    if (auto& audio = App::Instance().audioManager)
        audio->PlaySound(AudioManager::Sounds::coins_sound, 0.3f);
    int flying = 0;
    for (int k = 0; k < kCoins; ++k) {
        const float dx = static_cast<float>(Utils::GetRandomInt(-30, 29));
        const float dy = static_cast<float>(Utils::GetRandomInt(-30, 29));
        const double delay = Utils::GetRandomDouble(0.2, 0.5);
        auto made = Templates::Main().Instantiate(kTemplate, nullptr, false);
        if (!made) {
            Log::Error(std::string("FlyCoins: no template ") + kTemplate);
            // A coin that could not be made is skipped and not counted, so the result can be below
            // kCoins.
            continue;
        }
        made->SetName("FlyCoins");
        View* coin = parent->AddChild(std::move(made));
        coin->Rect().anchorMin = coin->Rect().anchorMax = {0.5f, 0.5f};
        coin->Rect().SetSize({kCoinSize, kCoinSize});
        coin->Rect().localPosition = {to.x + dx, to.y + dy, to.z};
        coin->Wake();
        Tweens::Main()
            .MoveLocal(coin, from, 1.0)
            .SetDelay(delay)
            .SetEase(Ease::Linear)
            .OnComplete([coin] { View::Destroy(coin); });
        // Shares the move's delay and length, so the shrinking keeps pace with the flight; with
        // delays up to 0.5 s, the last coin lands within about 1.5 s.
        Tweens::Main().Scale(coin, {0.3f, 0.3f}, 1.0).SetDelay(delay).SetEase(Ease::Linear);
        ++flying;
    }
    return flying;
}

TS_REGISTER_COMPONENT(FlyCoins)

}  // namespace twinsight
