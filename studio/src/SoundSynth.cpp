/*
 * Builds short clips and music loops from note lists. Render looks a name up in Clip or Music,
 * sums the notes into one buffer of doubles through Mix, folds a loop's tail onto its start and
 * scales the buffer to a set peak. Wav puts a header in front of such samples, and WriteAll runs
 * both for the listed names and saves the results. The notes of one name share a single Rng, so
 * their order decides which random values a noise note gets.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "Rng.h"
#include "platform/services/SoundClipNames.h"

namespace twinsight::studio {

namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { Sine, Triangle, Bell, Noise };

struct Note {
    double start, length;  // seconds
    double freq, freqEnd;  // Hz; a glide when they differ
    double volume;
    Wave wave = Wave::Sine;
};

// Twelve steps double the frequency, so 69 gives 440 Hz, 81 gives 880 and 60 about 261.6.
double Midi(int n) {
    return 440.0 * std::pow(2.0, (n - 69) / 12.0);
}

void Mix(std::vector<double>& out, const Note& n, Rng& rng) {
    size_t start = static_cast<size_t>(n.start * SoundSynth::kRate);
    size_t len = static_cast<size_t>(n.length * SoundSynth::kRate);
    if (out.size() < start + len) out.resize(start + len, 0.0);
    double phase = 0, lp = 0;
    // The rise takes 12 ms, or 30 percent of a note shorter than 40 ms: the 0.03 s ticks of
    // spin_wheel rise in 9 ms, which leaves room for the release.
    double attack = std::min(0.012, n.length * 0.3);
    for (size_t i = 0; i < len; ++i) {
        double t = static_cast<double>(i) / SoundSynth::kRate;
        double f = n.freq + (n.freqEnd - n.freq) * (t / n.length);
        // Summing the phase step by step keeps a glide true; sin(2 * pi * f * t) with a moving f
        // would bend the pitch too far.
        phase += 2 * kPi * f / SoundSynth::kRate;
        double v = 0;
        switch (n.wave) {
            case Wave::Sine:
                v = std::sin(phase);
                break;
            case Wave::Triangle:
                v = 2.0 / kPi * std::asin(std::sin(phase)) * 0.8;
                break;
            case Wave::Bell:
                // The overtone at 2.76 times the pitch lies off the harmonic series, which gives
                // the metallic ring. It dies fast, from 0.35 to about 0.017 after 0.25 s.
                v = std::sin(phase) + 0.35 * std::sin(2.76 * phase) * std::exp(-t * 12);
                break;
            // lp moves towards a fresh random value by f / 8000 of the gap per sample: a tenth at
            // 800 Hz, the whole way from 8000 Hz up, where nothing is filtered.
            case Wave::Noise:
                // Low-passed noise whose cut-off follows the glide.
                lp += (rng.Uniform(-1, 1) - lp) * std::min(1.0, f / 8000.0);
                v = lp * 1.6;
                break;
        }
        // Smooth attack, exponential-ish release to silence at the end.
        double env = t < attack ? t / attack
                                : std::pow(1.0 - (t - attack) / (n.length - attack + 1e-9), 2.2);
        // t stays below n.length, so the base of the power is positive; a negative one would make
        // pow return NaN. Halfway through the release env is 0.5 to the power 2.2, about 0.22.
        out[start + i] += v * env * n.volume;
    }
}

// Starts one note every step seconds, counted from at. A length above step makes neighbours
// overlap: three notes with 0.12 and 0.18 start at 0, 0.12 and 0.24 and end at 0.42 s.
std::vector<Note> Arp(std::initializer_list<int> notes, double step, double length, double volume,
                      Wave wave, double at = 0) {
    std::vector<Note> out;
    int i = 0;
    for (int n : notes) out.push_back({at + step * i++, length, Midi(n), Midi(n), volume, wave});
    return out;
}

// Volumes here balance the notes of one clip against each other and do not set its loudness,
// because Render scales the sum to a fixed peak. An unknown name gives no notes.
std::vector<Note> Clip(const std::string& name) {
    using W = Wave;
    if (name == "alert_sound") return Arp({76, 72, 76}, 0.12, 0.18, 0.5, W::Triangle);
    if (name == "card_fall_sound")
        return {{0, 0.35, 700, 160, 0.5, W::Noise}, {0.05, 0.25, 220, 110, 0.4, W::Sine}};
    if (name == "card_move_sound") return {{0, 0.18, 2400, 900, 0.45, W::Noise}};
    if (name == "card_swipe_sound") return {{0, 0.22, 900, 3200, 0.4, W::Noise}};
    if (name == "chat_click") return {{0, 0.06, 1400, 1100, 0.5, W::Sine}};
    if (name == "coins_sound") {
        auto a = Arp({88, 93, 88, 95}, 0.06, 0.22, 0.35, W::Bell);
        return a;
    }
    if (name == "countdown_sound") return {{0, 0.16, Midi(72), Midi(72), 0.55, W::Sine}};
    if (name == "countdown_sound_00") return {{0, 0.45, Midi(84), Midi(84), 0.55, W::Bell}};
    if (name == "episode_unlocked") return Arp({67, 72, 76, 79, 84}, 0.09, 0.4, 0.4, W::Bell);
    if (name == "find_dif_sound") return Arp({79, 86}, 0.07, 0.25, 0.5, W::Bell);
    if (name == "fly_booster")
        return {{0, 0.45, 300, 1500, 0.35, W::Triangle}, {0, 0.45, 1200, 5000, 0.15, W::Noise}};
    if (name == "freeze_card")
        return {{0, 0.6, 5000, 1200, 0.3, W::Noise}, {0, 0.5, Midi(96), Midi(91), 0.25, W::Bell}};
    if (name == "gift_explosion") {
        std::vector<Note> n = {{0, 0.4, 3000, 300, 0.55, W::Noise}};
        auto a = Arp({72, 76, 79, 84}, 0.05, 0.35, 0.3, W::Bell, 0.08);
        n.insert(n.end(), a.begin(), a.end());
        return n;
    }
    if (name == "img_finish_sound") return Arp({72, 76, 79}, 0.08, 0.3, 0.45, W::Bell);
    if (name == "island_unlock") return Arp({60, 64, 67, 72, 76, 79}, 0.1, 0.55, 0.35, W::Bell);
    if (name == "level_completed_sound") {
        auto n = Arp({72, 76, 79}, 0.12, 0.3, 0.4, W::Triangle);
        n.push_back({0.36, 0.9, Midi(84), Midi(84), 0.4, W::Bell});
        n.push_back({0.36, 0.9, Midi(76), Midi(76), 0.25, W::Sine});
        return n;
    }
    if (name == "lose_sound") return Arp({67, 66, 65, 62}, 0.22, 0.4, 0.4, W::Triangle);
    if (name == "miss_difference_sound") return {{0, 0.22, 260, 170, 0.55, W::Triangle}};
    if (name == "mission_gift_prize") return Arp({76, 79, 83, 88}, 0.07, 0.35, 0.35, W::Bell);
    if (name == "popup") return {{0, 0.14, 500, 900, 0.45, W::Sine}};
    if (name == "radar_sound") {
        std::vector<Note> n;
        for (int i = 0; i < 3; ++i)
            n.push_back({i * 0.25, 0.25, Midi(91), Midi(91) * 0.98, 0.35 - i * 0.08, W::Sine});
        return n;
    }
    if (name == "score_counter") return {{0, 0.05, Midi(93), Midi(93), 0.35, W::Sine}};
    if (name == "shop_booster") return Arp({79, 84}, 0.06, 0.2, 0.4, W::Bell);
    if (name == "spin_wheel") {
        std::vector<Note> n;
        double t = 0;
        for (int i = 0; i < 18; ++i) {
            n.push_back({t, 0.03, 1800, 1500, 0.35, W::Sine});
            // The gaps widen by 8 ms a tick, from 0.04 s to 0.168 s before the last tick, like a
            // wheel slowing down; that tick falls at about 1.77 s.
            t += 0.04 + i * 0.008;
        }
        return n;
    }
    if (name == "stars") return Arp({84, 88, 91}, 0.05, 0.4, 0.3, W::Bell);
    if (name == "tap_sound") return {{0, 0.05, 900, 700, 0.5, W::Sine}};
    if (name == "warning_sound") return Arp({69, 65}, 0.16, 0.22, 0.45, W::Triangle);
    if (name == "when_frozen_sound")
        return {{0, 0.7, 6000, 800, 0.35, W::Noise},
                {0.05, 0.6, Midi(88), Midi(76), 0.25, W::Sine}};
    return {};
}

// A gentle loop: chords on a soft pad, a walking bass and a bell melody,
// whole bars so the end meets the start.
std::vector<Note> Music(const std::string& name) {
    bool game = name == "gameplay_bg";
    double beat = game ? 0.375 : 0.5;  // 160 and 120 beats per minute
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int melodyMain[16] = {76, 79, 81, 79, 76, 72, 74, 76, 77, 76, 74, 72, 74, 71, 72, 74};
    const int melodyGame[16] = {72, 74, 76, 79, 76, 74, 72, 76, 77, 81, 79, 77, 76, 74, 72, 74};
    const int* melody = game ? melodyGame : melodyMain;
    std::vector<Note> n;
    for (int rep = 0; rep < 2; ++rep)
        for (int bar = 0; bar < 4; ++bar) {
            double t0 = (rep * 4 + bar) * 4 * beat;
            for (int k = 0; k < 3; ++k)
                n.push_back(
                    {t0, 4 * beat, Midi(chords[bar][k]), Midi(chords[bar][k]), 0.07, Wave::Sine});
            for (int b = 0; b < 4; ++b) {
                // Two octaves below the chord, with the root on even beats and the fifth on odd
                // ones: 36, 43, 36, 43 under the first chord.
                int root = chords[bar][0] - 24 + (b % 2 ? 7 : 0);
                n.push_back(
                    {t0 + b * beat, beat * 0.9, Midi(root), Midi(root), 0.16, Wave::Triangle});
                int m = melody[(bar * 4 + b) % 16];
                // One melody note per bar rests, the fourth in the first pass and the third in the
                // second, so the repeat differs. The very last note therefore sounds, and runs 0.4
                // beat past the end into the tail that Render folds back.
                if ((rep + b) % 4 != 3)
                    n.push_back({t0 + b * beat, beat * 1.4, Midi(m), Midi(m), 0.09, Wave::Bell});
            }
        }
    return n;
}

}  // namespace

std::vector<std::string> SoundSynth::ClipNames() {
    const auto names = SoundClipNames::Clips();
    return {names.begin(), names.end()};
}

std::vector<std::string> SoundSynth::MusicNames() {
    const auto names = SoundClipNames::Music();
    return {names.begin(), names.end()};
}

std::vector<int16_t> SoundSynth::Render(const std::string& name) {
    bool music = name == "gameplay_bg" || name == "main_screen_bg";
    std::vector<Note> notes = music ? Music(name) : Clip(name);
    if (notes.empty()) return {};
    Rng rng = Rng::For(7, {name.size(), static_cast<uint64_t>(name[0])});
    std::vector<double> mix;
    for (const Note& n : notes) Mix(mix, n, rng);
    if (music) {
        // Loop exactly 8 bars: fold any tail back onto the start.
        double beat = name == "gameplay_bg" ? 0.375 : 0.5;
        // 32 beats make 12 s, or 529200 samples, for gameplay_bg and 16 s for the other loop.
        // Folding comes before the peak search because it adds to the first samples, and before
        // resize, which drops the tail.
        size_t length = static_cast<size_t>(32 * beat * kRate);
        for (size_t i = length; i < mix.size(); ++i) mix[i - length] += mix[i];
        mix.resize(length);
    }
    // The tiny start value keeps the division below defined for a silent mix.
    double peak = 1e-9;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    // Clips peak at about -4 dBFS, music lower; never clipped.
    double gain = (music ? 0.45 : 0.62) / peak;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0, 1.0) * 32767));
    return out;
}

std::vector<uint8_t> SoundSynth::Wav(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
    };
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the fmt chunk, 8 for the data header,
    // then the samples.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, followed by bytes per frame and bits per sample. They follow from 16-bit
    // mono, so they must change together with the channel count.
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

bool SoundSynth::WriteAll(const std::filesystem::path& resources, std::string& error) {
    std::vector<std::string> names = ClipNames();
    for (auto& m : MusicNames()) names.push_back(m);
    std::error_code ec;
    // With ec this call reports failure without throwing. A folder that could not be made shows up
    // as a failed open, which the check after write catches.
    std::filesystem::create_directories(resources / "Sounds", ec);
    for (const std::string& name : names) {
        std::vector<uint8_t> wav = Wav(Render(name));
        std::filesystem::path file = resources / "Sounds" / (name + ".wav");
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()),
                  static_cast<std::streamsize>(wav.size()));
        if (!out) {
            error = "cannot write " + file.string();
            return false;
        }
    }
    return true;
}

}  // namespace twinsight::studio
