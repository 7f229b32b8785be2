#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/AudioBackend.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace twinsight {

// The audio backend on SDL2_mixer: clips on 16 mixing channels, one music
// stream. Open returns nullptr when there is no audio device; the game then
// keeps the silent backend.
class MixerAudio : public AudioBackend {
  public:
    static std::shared_ptr<MixerAudio> Open();
    ~MixerAudio() override;

    bool HasClip(const std::string& path) override;
    void PlayOnce(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume, bool loop) override;
    void StopMusic() override;
    bool MusicPlaying() const override;

  private:
    MixerAudio() = default;
    std::string File(const std::string& path);
    Mix_Chunk* Chunk(const std::string& path);

    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
};

}  // namespace twinsight
