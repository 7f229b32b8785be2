#pragma once

#include <cstdint>
#include <string>

#include "core/AudioManager.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class Button;
class Component;
class Text;
class View;

// Small null-safe steps the daily-reward, shop and offer screens repeat:
// localized texts, a button's child label, showing and hiding a field that
// a template may leave out, playing a sound.
class ScreenText {
  public:
    // The localized text of `key` (the key itself without a registry).
    static std::string Localized(const std::string& key);
    // Sets `text` when it is there.
    static void Set(Text* text, const std::string& value);
    // Sets the first text below `button`'s view.
    static void SetLabel(Button* button, const std::string& value);
    static void Show(View* view, bool shown);
    static void Show(Component* component, bool shown);
    static void Play(AudioManager::Sounds sound, float volume);
    // Where `view`'s pivot lies in the local space of `space`.
    static Vec3 PositionIn(const View& view, const View& space);
    // Coins fly inside `parent` from the local point `source` into
    // `counter` (the coins panel); nothing without a counter.
    static void FlyCoins(View& parent, const View* counter, Vec3 source);
    // The same flight into a counter the popup shows itself (the dim hides
    // the map's): `balance` shows `from` until the first coin lands and
    // then rises evenly with the landings, reaching `to` with the last.
    static void FlyCoinsInto(View& parent, const View* counter, Vec3 source, Text* balance,
                             std::int64_t from, std::int64_t to);
};

}  // namespace twinsight
