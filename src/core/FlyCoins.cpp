#include "core/FlyCoins.h"

#include <cmath>

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/Utils.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

TS_REGISTER_COMPONENT(FlyCoins)

namespace {

// What tells the two looks apart, besides where each coin starts and when.
struct Flight {
    float coinSize;
    double seconds;
    Ease ease;
    bool shrinks;
};

constexpr Flight kBurst{40.0f, 1.0, Ease::Linear, true};
constexpr Flight kStream{56.0f, 0.9, Ease::InQuad, false};
// The burst shrinks each coin to this share of its size on the way.
constexpr Vec2 kBurstLandingScale{0.3f, 0.3f};
// Consecutive stream coins leave one golden angle apart, so any few of them
// spread evenly round the start.
constexpr float kGoldenAngle = 2.399963f;
constexpr double kStreamStagger = 0.06;

// Where coin `k` starts, around `source`.
Vec3 StartOf(FlyCoins::Look look, int k, Vec3 source) {
    if (look == FlyCoins::Look::Burst) {
        const float dx = static_cast<float>(Utils::GetRandomInt(-30, 29));
        const float dy = static_cast<float>(Utils::GetRandomInt(-30, 29));
        return {source.x + dx, source.y + dy, source.z};
    }
    const float angle = static_cast<float>(k) * kGoldenAngle;
    const float spread = 26.0f + 6.0f * static_cast<float>(k % 3);
    return {source.x + std::cos(angle) * spread, source.y + std::sin(angle) * spread, source.z};
}

// The burst's coins each wait a random delay in this range.
constexpr double kBurstDelayMin = 0.2;
constexpr double kBurstDelayMax = 0.5;

double DelayOf(FlyCoins::Look look, int k) {
    if (look == FlyCoins::Look::Burst)
        return Utils::GetRandomDouble(kBurstDelayMin, kBurstDelayMax);
    return kStreamStagger * k;
}

}  // namespace

int FlyCoins::FlyGroup(Vec3 counter, Vec3 source, View* parent, Look look) {
    if (!parent) return 0;
    if (App::Exists())
        if (auto& audio = App::Instance().audioManager)
            audio->PlaySound(AudioManager::Sounds::coins_sound, 0.3f);
    const Flight& flight = look == Look::Burst ? kBurst : kStream;
    int flying = 0;
    for (int k = 0; k < kCoins; ++k) {
        auto made = Templates::Main().Instantiate(kTemplate, nullptr, false);
        if (!made) {
            Log::Error(std::string("FlyCoins: no template ") + kTemplate);
            continue;
        }
        made->SetName("FlyCoins");
        View* coin = parent->AddChild(std::move(made));
        coin->Rect().anchorMin = coin->Rect().anchorMax = {0.5f, 0.5f};
        coin->Rect().SetSize({flight.coinSize, flight.coinSize});
        coin->Rect().localPosition = StartOf(look, k, source);
        coin->Wake();
        const double delay = DelayOf(look, k);
        Tweens::Main()
            .MoveLocal(coin, counter, flight.seconds)
            .SetDelay(delay)
            .SetEase(flight.ease)
            .OnComplete([coin] { View::Destroy(coin); });
        if (flight.shrinks)
            Tweens::Main()
                .Scale(coin, kBurstLandingScale, flight.seconds)
                .SetDelay(delay)
                .SetEase(Ease::Linear);
        ++flying;
    }
    return flying;
}

double FlyCoins::FirstLandingSeconds(Look look) {
    if (look == Look::Burst) return kBurstDelayMin + kBurst.seconds;
    return kStream.seconds;
}

double FlyCoins::LastLandingSeconds(Look look) {
    if (look == Look::Burst) return kBurstDelayMax + kBurst.seconds;
    return kStreamStagger * (kCoins - 1) + kStream.seconds;
}

}  // namespace twinsight
