/*
 * Plays sounds and one music track through SDL_mixer. Sound files are loaded on first use into
 * chunks_ and kept until destruction, while music_ holds one track that PlayMusic replaces when
 * the path changes. Open creates the object after the device has opened, so the methods can count
 * on it.
 */
#include "platform/render/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/engine/Resources.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
// Clamps to 0..1 and scales to SDL_mixer's 0..128: 0.7 gives 89.6 and rounds to 90, 1.5 gives 128.
int Volume(float v) {
    return static_cast<int>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * MIX_MAX_VOLUME));
}
}  // namespace

std::shared_ptr<MixerAudio> MixerAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn(std::string("No audio (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warn(std::string("No audio device (") + Mix_GetError() + "); the game runs silent");
        // The object whose destructor would do this does not exist yet, so the subsystem is
        // released by hand.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::shared_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
    // Playback stops before its data is freed, and the data is freed while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [p, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string MixerAudio::File(const std::string& path) {
    const std::filesystem::path* found = ClipFile(path);
    return found ? found->string() : std::string();
}

bool MixerAudio::HasClip(const std::string& path) {
    return ClipFile(path) != nullptr;
}

Mix_Chunk* MixerAudio::Chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    const std::string file = File(path);
    Mix_Chunk* chunk = nullptr;
    if (file.empty()) {
        Log::Warn("Sound not found: " + path + " (looked for " +
                  Resources::Main().Describe(path, {".wav", ".ogg"}) + ")");
    } else {
        chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) Log::Error("Sound " + file + " could not be read: " + Mix_GetError());
    }
    // A null is kept too, so a missing or unreadable sound is searched for and logged once.
    chunks_[path] = chunk;
    return chunk;
}

void MixerAudio::PlayOnce(const std::string& path, float volume) {
    Mix_Chunk* chunk = Chunk(path);
    if (!chunk) return;
    // -1 takes a free channel; with 16 sounds playing there is none and the new one is dropped.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) Mix_Volume(channel, Volume(volume));
}

void MixerAudio::PlayMusic(const std::string& path, float volume, bool loop) {
    // The same track is restarted without reloading; after a failed load music_ is null, so the
    // same path is tried again.
    if (path != musicPath_ || !music_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicPath_ = path;
        const std::string file = File(path);
        if (file.empty()) {
            Log::Warn("Music not found: " + path);
            return;
        }
        music_ = Mix_LoadMUS(file.c_str());
        if (!music_) {
            Log::Error("Music " + file + " could not be read: " + Mix_GetError());
            return;
        }
    }
    Mix_VolumeMusic(Volume(volume));
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::StopMusic() {
    Mix_HaltMusic();
}

bool MixerAudio::MusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

}  // namespace twinsight
