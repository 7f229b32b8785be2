#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Subscription.h"

namespace twinsight {

class AudioSource;

// Plays the game's short sounds and its background music. Sounds are
// fire-and-forget clips that may overlap; music is one looping clip on the
// audio source of the scene's main camera (the view tagged "MainCamera").
// Both obey the profile's `sound` and `music` settings: every PlaySound reads
// `sound` anew, and a change of `music` starts or stops the current music.
// The profile sits above the audio manager, so it installs the readers of
// its settings (ReadSettingsFrom).
// Clips are the resources "Sounds/" + the member's name. Created once by the
// registry, after the event bus, and kept for the whole run.
class AudioManager {
  public:
    enum class Music { gameplay_bg = 0, main_screen_bg = 1 };
    enum class Sounds {
        alert_sound = 0,
        card_fall_sound = 1,
        card_move_sound = 2,
        card_swipe_sound = 3,
        chat_click = 4,
        coins_sound = 5,
        countdown_sound = 6,
        countdown_sound_00 = 7,
        episode_unlocked = 8,
        find_dif_sound = 9,
        fly_booster = 10,
        freeze_card = 11,
        gift_explosion = 12,
        img_finish_sound = 13,
        island_unlock = 14,
        level_completed_sound = 15,
        lose_sound = 16,
        miss_difference_sound = 17,
        mission_gift_prize = 18,
        popup = 19,
        radar_sound = 20,
        score_counter = 21,
        shop_booster = 22,
        spin_wheel = 23,
        stars = 24,
        tap_sound = 25,
        warning_sound = 26,
        when_frozen_sound = 27,
    };

    // Subscribes to "ON_CHANGE_MUSIC" and "ON_CHANGE_SOUND" for the whole run
    // and makes every button press play the tap sound and every page move of
    // a paging scroll view the swipe sound.
    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Plays "Sounds/<name>" once at `volume` (0..1) when the sound setting is
    // on; otherwise returns at once without loading the clip.
    void PlaySound(Sounds sound, float volume);
    // Sets the main camera's source to loop "Sounds/<name>" at `volume` and
    // starts it when the music setting is on. Does nothing without a main
    // camera, its audio source, or the clip.
    void PlayMusic(Music music, float volume);
    // Stops the main camera's source, if there is one.
    void StopMusic();

    // The readers of the sound and music settings, installed once by the
    // profile; without them both settings read as on.
    static void ReadSettingsFrom(std::function<bool()> soundOn, std::function<bool()> musicOn);

    static std::string Name(Sounds sound);
    static std::string Name(Music music);

  private:
    void OnChangeMusic();
    void OnChangeSound();
    static AudioSource* CameraSource();
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
