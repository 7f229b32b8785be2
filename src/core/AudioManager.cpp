/*
 * Plays one-shot sounds through the audio backend and keeps one looping music clip on the main
 * camera's audio source. The sound and music settings come through two reader functions held
 * outside the manager, so they can be installed before it exists and outlast it. Button presses
 * and page moves arrive through static hooks, setting changes through the event bus. The
 * constructor connects both, so the bus has to exist by then.
 */
#include "core/AudioManager.h"

#include <string>
#include <vector>

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/AudioBackend.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/PagingScrollView.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "platform/services/SoundClipNames.h"

namespace twinsight {

namespace {

// The settings' readers the profile installs; both on without them.
std::function<bool()>& SoundSetting() {
    static std::function<bool()> reader;
    return reader;
}
std::function<bool()>& MusicSetting() {
    static std::function<bool()> reader;
    return reader;
}
bool SoundOn() {
    return !SoundSetting() || SoundSetting()();
}
bool MusicOn() {
    return !MusicSetting() || MusicSetting()();
}
// Written the way the log has always shown booleans.
const char* Shown(bool value) {
    return value ? "True" : "False";
}

// Instance() would build the whole registry on demand, so the Exists check keeps a press or page
// move from creating one.
void PlayFromHook(AudioManager::Sounds sound) {
    if (App::Exists()) App::Instance().audioManager->PlaySound(sound, 1.0f);
}
}  // namespace

std::string AudioManager::Name(Sounds sound) {
    const int v = static_cast<int>(sound);
    const auto names = SoundClipNames::Clips();
    return v >= 0 && v < static_cast<int>(names.size()) ? names[static_cast<size_t>(v)] : "";
}

std::string AudioManager::Name(Music music) {
    const int v = static_cast<int>(music);
    const auto names = SoundClipNames::Music();
    return v >= 0 && v < static_cast<int>(names.size()) ? names[static_cast<size_t>(v)] : "";
}

void AudioManager::ReadSettingsFrom(std::function<bool()> soundOn, std::function<bool()> musicOn) {
    SoundSetting() = std::move(soundOn);
    MusicSetting() = std::move(musicOn);
}

AudioManager::AudioManager() {
    // The bus is created before this manager and destroyed after it.
    EventsManager& events = *App::Instance().eventsManager;
    // The handlers are bound to this object; the subscriptions are members, so they end with it,
    // while the bus still exists.
    subscriptions_.emplace_back(events, EventsManager::ON_CHANGE_MUSIC, this,
                                &AudioManager::OnChangeMusic);
    subscriptions_.emplace_back(events, EventsManager::ON_CHANGE_SOUND, this,
                                &AudioManager::OnChangeSound);
    Button::SetPressHook([] { PlayFromHook(Sounds::tap_sound); });
    PagingScrollView::SetMoveHook([] { PlayFromHook(Sounds::card_swipe_sound); });
}

AudioManager::~AudioManager() {
    Button::SetPressHook(nullptr);
    PagingScrollView::SetMoveHook(nullptr);
}

AudioSource* AudioManager::CameraSource() {
    View* camera = Scenes::Main().FindWithTag("MainCamera");
    return camera ? camera->GetComponent<AudioSource>() : nullptr;
}

void AudioManager::PlaySound(Sounds sound, float volume) {
    if (!SoundOn()) return;
    // A button press already played its tap sound through the press hook.
    if (sound == Sounds::tap_sound && Button::PressSounded()) return;
    // The clips' resource paths, made once: a sound costs no allocation.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        for (const char* name : SoundClipNames::Clips())
            made.push_back(std::string("Sounds/") + name);
        return made;
    }();
    // A negative value turns into a huge size_t here, so the single comparison below rejects both
    // ends of the range.
    const auto v = static_cast<size_t>(sound);
    if (v >= paths.size()) return;
    AudioBackend::Main().PlayOnce(paths[v], volume);
}

// All checks come before the first change to the source, so an unknown clip leaves the current
// music as it was. Clip, loop and volume are set even with music off, which lets OnChangeMusic
// start the right clip once the setting is turned on.
void AudioManager::PlayMusic(Music music, float volume) {
    AudioSource* source = CameraSource();
    const std::string name = Name(music);
    if (!source || name.empty()) return;
    const std::string clip = "Sounds/" + name;
    if (!AudioBackend::Main().HasClip(clip)) return;
    source->loop = true;
    source->clip = clip;
    source->volume = volume;
    if (MusicOn()) source->Play();
}

void AudioManager::StopMusic() {
    if (AudioSource* source = CameraSource()) source->Stop();
}

void AudioManager::OnChangeMusic() {
    const bool on = MusicOn();
    Log::Info(std::string("music: ") + Shown(on));
    AudioSource* source = CameraSource();
    if (!source) return;
    // Starts whatever clip PlayMusic last left on this camera's source; no clip is chosen here.
    if (on)
        source->Play();
    else
        source->Stop();
}

// Only logs: PlaySound reads the setting on every call, so there is nothing to switch.
void AudioManager::OnChangeSound() {
    Log::Info(std::string("sound: ") + Shown(SoundOn()));
}

TS_REGISTER_MANAGER(AudioManager)

}  // namespace twinsight
