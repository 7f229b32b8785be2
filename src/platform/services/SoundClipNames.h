#pragma once

#include <span>

namespace twinsight {

// The names of the game's sound clips and music loops, in the order of the
// audio manager's `Sounds` and `Music` enumerations. The studio renders a
// file "Sounds/<name>" for each, the game plays them by the same names, so
// both read this one list.
class SoundClipNames {
  public:
    static std::span<const char* const> Clips() { return kClips; }
    static std::span<const char* const> Music() { return kMusic; }

  private:
    static constexpr const char* kClips[] = {
        "alert_sound",
        "card_fall_sound",
        "card_move_sound",
        "card_swipe_sound",
        "chat_click",
        "coins_sound",
        "countdown_sound",
        "countdown_sound_00",
        "episode_unlocked",
        "find_dif_sound",
        "fly_booster",
        "freeze_card",
        "gift_explosion",
        "img_finish_sound",
        "island_unlock",
        "level_completed_sound",
        "lose_sound",
        "miss_difference_sound",
        "mission_gift_prize",
        "popup",
        "radar_sound",
        "score_counter",
        "shop_booster",
        "spin_wheel",
        "stars",
        "tap_sound",
        "warning_sound",
        "when_frozen_sound",
    };
    static constexpr const char* kMusic[] = {"gameplay_bg", "main_screen_bg"};
};

}  // namespace twinsight
