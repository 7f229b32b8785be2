#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace twinsight {

// The sound output the engine plays through: short clips that may overlap,
// and one music channel. Clips are named by resource path ("Sounds/tap_sound").
// Until the platform installs the mixer (or when there is no audio device)
// a silent backend stands in that still knows which clips exist. Each clip
// path is looked up on disk once (until the resource roots change), so
// playing a sound costs no search and no allocation.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Whether a clip file exists for the path.
    virtual bool HasClip(const std::string& path) = 0;
    // Plays a clip once at `volume` (0..1). A missing clip is logged with its path.
    virtual void PlayOnce(const std::string& path, float volume) = 0;
    // Replaces the music and starts it.
    virtual void PlayMusic(const std::string& path, float volume, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual bool MusicPlaying() const = 0;

    static AudioBackend& Main();
    // nullptr restores the silent backend.
    static void Set(std::shared_ptr<AudioBackend> backend);

  protected:
    // The file of a clip path (".wav", ".ogg", ".mp3" or the exact name),
    // or nullptr when there is none.
    const std::filesystem::path* ClipFile(std::string_view path);

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::optional<std::filesystem::path>, NameHash, std::equal_to<>>
        clipFiles_;
    unsigned long clipRoots_ = 0;  // the resource roots the files were found under
};

// The stand-in without a device: nothing is heard.
class SilentAudio : public AudioBackend {
  public:
    bool HasClip(const std::string& path) override;
    void PlayOnce(const std::string& path, float volume) override;
    void PlayMusic(const std::string& path, float volume, bool loop) override;
    void StopMusic() override { playing_ = false; }
    bool MusicPlaying() const override { return playing_; }

  private:
    bool playing_ = false;
};

}  // namespace twinsight
