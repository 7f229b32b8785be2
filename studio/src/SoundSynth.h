#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace twinsight::studio {

// SoundSynth makes the game's clips and music loops from simple notes:
// soft sine and triangle tones with smooth envelopes, a touch of filtered
// noise for whooshes, mixed at a comfortable level and written as 44.1 kHz
// 16-bit mono WAV. Names are the game's sound names ("Sounds/" + name).
class SoundSynth {
  public:
    static constexpr int kRate = 44100;
    static std::vector<std::string> ClipNames();   // the 28 clips
    static std::vector<std::string> MusicNames();  // the 2 loops
    // The samples of one clip or loop; empty for an unknown name.
    static std::vector<int16_t> Render(const std::string& name);
    static std::vector<uint8_t> Wav(const std::vector<int16_t>& samples);
    // Writes every clip and loop as resources/Sounds/<name>.wav.
    static bool WriteAll(const std::filesystem::path& resources, std::string& error);
};

}  // namespace twinsight::studio
