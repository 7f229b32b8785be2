/*
 * Checks what AudioManager sends to the sound backend, with a FakeAudio standing in that records
 * calls instead of playing them. Music runs through the AudioSource on the view tagged as the main
 * camera, while single sounds reach the backend by path and volume. The user's music and sound
 * settings decide whether anything is heard, and a change of setting is announced through the
 * EventsManager. Button presses add a tap sound of their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "platform/engine/AudioBackend.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"

namespace twinsight {
namespace {

// Records what would be heard.
class FakeAudio : public AudioBackend {
  public:
    // The coins sound and the main screen music are absent here, and two tests depend on that.
    std::set<std::string> clips{"Sounds/find_dif_sound", "Sounds/tap_sound", "Sounds/gameplay_bg"};
    std::vector<std::string> played;
    std::string music;
    float musicVolume = -1;
    bool playing = false;
    bool HasClip(const std::string& path) override { return clips.count(path) > 0; }
    void PlayOnce(const std::string& path, float volume) override {
        // The volume is cut to one decimal: 0.5 is written as "0.500000" and recorded as "0.5".
        // Volumes that differ only further down look the same.
        played.push_back(path + "@" + std::to_string(volume).substr(0, 3));
    }
    // The last flag is not recorded, so looping has to be checked on the AudioSource.
    void PlayMusic(const std::string& path, float volume, bool) override {
        music = path;
        musicVolume = volume;
        playing = true;
    }
    void StopMusic() override { playing = false; }
    bool MusicPlaying() const override { return playing; }
};

class AudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameLoop::Main().Reset();
        App::ResetForTests();
        audio_ = std::make_shared<FakeAudio>();
        AudioBackend::Set(audio_);
        View* camera = Scenes::Main().Root()->CreateChild("Main Camera");
        // The music tests need this tag together with the source below. Without a camera,
        // PlayMusic has nothing to play through.
        camera->SetTag("MainCamera");
        source_ = camera->AddComponent<AudioSource>();
    }
    void TearDown() override {
        FrameLoop::Main().Reset();
        App::ResetForTests();
        AudioBackend::Set(nullptr);
    }
    App& app() { return App::Instance(); }
    AudioManager& audio() { return *app().audioManager; }
    void Change(const char* event, bool value) {
        if (std::string(event) == EventsManager::ON_CHANGE_MUSIC)
            app().user->music = value;
        else
            app().user->sound = value;
        // The setting is written before the event is raised, because the event carries no payload
        // and a listener can learn the new value only from the user.
        app().eventsManager->TriggerEvent(event);
    }

    std::shared_ptr<FakeAudio> audio_;
    // Borrowed from the scene: once a test has destroyed the camera, this pointer must not be used
    // any more.
    AudioSource* source_ = nullptr;
};

TEST_F(AudioManagerTest, MusicOffSetsUpTheLoopAndTurningItOnStartsIt) {
    ASSERT_NE(app().audioManager, nullptr) << "the registry creates the audio manager";
    app().user->music = false;
    // With music off, the call still stores clip, volume and loop on the source. That is what lets
    // the later change of setting start the right music without another PlayMusic.
    audio().PlayMusic(AudioManager::Music::gameplay_bg, 0.1f);
    EXPECT_EQ(source_->clip, "Sounds/gameplay_bg");
    EXPECT_FLOAT_EQ(source_->volume, 0.1f);
    EXPECT_TRUE(source_->loop);
    EXPECT_FALSE(audio_->playing);

    Log::Capture log;
    Change(EventsManager::ON_CHANGE_MUSIC, true);
    EXPECT_TRUE(log.Contains("music: True"));
    EXPECT_TRUE(audio_->playing);
    EXPECT_EQ(audio_->music, "Sounds/gameplay_bg");
    EXPECT_FLOAT_EQ(audio_->musicVolume, 0.1f);

    Change(EventsManager::ON_CHANGE_MUSIC, false);
    EXPECT_TRUE(log.Contains("music: False"));
    EXPECT_FALSE(audio_->playing);
    // Stopping music that is already off must do no harm.
    audio().StopMusic();
    EXPECT_FALSE(source_->IsPlaying());
}

TEST_F(AudioManagerTest, SoundsObeyTheSettingAtEachCall) {
    audio().PlaySound(AudioManager::Sounds::find_dif_sound, 1.0f);
    Log::Capture log;
    Change(EventsManager::ON_CHANGE_SOUND, false);
    EXPECT_TRUE(log.Contains("sound: False"));
    audio().PlaySound(AudioManager::Sounds::find_dif_sound, 1.0f);  // silenced
    Change(EventsManager::ON_CHANGE_SOUND, true);
    audio().PlaySound(AudioManager::Sounds::coins_sound,
                      0.3f);  // no such clip: the backend logs it
    // The muted call is missing from the list. The coins sound is in it because the manager passes
    // it on without checking for a clip, and the fake records whatever it is given.
    EXPECT_EQ(audio_->played,
              (std::vector<std::string>{"Sounds/find_dif_sound@1.0", "Sounds/coins_sound@0.3"}));
}

TEST_F(AudioManagerTest, MusicNeedsACameraASourceAndTheClip) {
    audio().PlayMusic(AudioManager::Music::main_screen_bg, 0.5f);  // no clip
    // An unknown clip leaves the source untouched, so no dead path is kept that a later change of
    // setting could try to start.
    EXPECT_TRUE(source_->clip.empty());
    EXPECT_FALSE(audio_->playing);
    View::Destroy(source_->GetView());
    // Runs one frame with no time passing, so the destroyed camera is gone before the manager
    // looks for it.
    FrameLoop::Main().Tick(0);
    audio().PlayMusic(AudioManager::Music::gameplay_bg, 0.1f);  // no camera
    audio().StopMusic();
    EXPECT_FALSE(audio_->playing);
}

TEST_F(AudioManagerTest, EveryButtonPressPlaysTheTapSound) {
    App::Instance();
    View* v = Scenes::Main().Root()->CreateChild("button");
    Button* b = v->AddComponent<Button>();
    // Screen code that plays the tap sound itself on a press is not heard twice.
    b->AddListener(
        [] { App::Instance().audioManager->PlaySound(AudioManager::Sounds::tap_sound, 1.0f); });
    EXPECT_TRUE(b->Click());
    // The press and the listener both ask for the tap sound, yet only one is recorded.
    EXPECT_EQ(audio_->played, (std::vector<std::string>{"Sounds/tap_sound@1.0"}));
    // The other volume tells this call apart from the one made by the press.
    App::Instance().audioManager->PlaySound(AudioManager::Sounds::tap_sound, 0.5f);
    EXPECT_EQ(audio_->played,
              (std::vector<std::string>{"Sounds/tap_sound@1.0", "Sounds/tap_sound@0.5"}))
        << "outside a press it plays";
    EXPECT_EQ(AudioManager::Name(AudioManager::Sounds::when_frozen_sound), "when_frozen_sound");
    EXPECT_EQ(AudioManager::Name(AudioManager::Sounds::countdown_sound_00), "countdown_sound_00");
    EXPECT_EQ(AudioManager::Name(AudioManager::Music::main_screen_bg), "main_screen_bg");
}

}  // namespace
}  // namespace twinsight
