/*
 * Gives the screens helpers that tolerate missing fields, and the coin flights. FlyCoinsInto
 * starts the plain flight and then drives a number from the landing times of that flight's look,
 * so text and coins keep step without knowing of each other.
 */
#include "ui/ScreenText.h"

#include <cmath>

#include "core/App.h"
#include "core/FlyCoins.h"
#include "core/Localization.h"
#include "platform/engine/Button.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

std::string ScreenText::Localized(const std::string& key) {
    if (!App::Exists() || !App::Instance().localization) return key;
    return App::Instance().localization->GetValueForKey(key);
}

void ScreenText::Set(Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

void ScreenText::SetLabel(Button* button, const std::string& value) {
    if (!button) return;
    button->SetCaption(value);
}

void ScreenText::Show(View* view, bool shown) {
    if (view) view->SetActive(shown);
}

void ScreenText::Show(Component* component, bool shown) {
    if (component) component->GetView()->SetActive(shown);
}

// Canvas coordinates are the common ground of the two views: the pivot goes up to the canvas with
// one transform and down into the target space with the inverse of the other.
Vec3 ScreenText::PositionIn(const View& view, const View& space) {
    const Vec2 canvas = view.LocalToCanvas().Apply({0, 0});
    const Vec2 local = space.LocalToCanvas().Inverse().Apply(canvas);
    return {local.x, local.y, 0};
}

void ScreenText::FlyCoins(View& parent, const View* counter, Vec3 source) {
    if (!counter) return;
    FlyCoins::FlyGroup(PositionIn(*counter, parent), source, &parent, FlyCoins::Look::Stream);
}

void ScreenText::FlyCoinsInto(View& parent, const View* counter, Vec3 source, Text* balance,
                              std::int64_t from, std::int64_t to) {
    FlyCoins(parent, counter, source);
    if (!balance) return;
    balance->SetText(std::to_string(from));
    const double first = FlyCoins::FirstLandingSeconds(FlyCoins::Look::Stream);
    const double last = FlyCoins::LastLandingSeconds(FlyCoins::Look::Stream);
    // Waits for the first landing and ends at the last. The tween counts in float, which holds
    // whole numbers exactly only up to 16777216, so the final step writes the integer itself.
    Tweens::Main()
        .Value(balance->GetView(), static_cast<float>(from), static_cast<float>(to), last - first,
               [balance](float v) { balance->SetText(std::to_string(std::lround(v))); })
        .SetDelay(first)
        .OnComplete([balance, to] { balance->SetText(std::to_string(to)); });
}

void ScreenText::Play(AudioManager::Sounds sound, float volume) {
    if (App::Exists() && App::Instance().audioManager)
        App::Instance().audioManager->PlaySound(sound, volume);
}

}  // namespace twinsight
