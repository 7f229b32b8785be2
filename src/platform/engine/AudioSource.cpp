#include "platform/engine/AudioSource.h"

#include "platform/engine/AudioBackend.h"
#include "platform/engine/JsonProps.h"

namespace twinsight {

namespace {
// The source that owns the music channel now; another one taking over or
// going away must not stop someone else's music.
const AudioSource*& Owner() {
    static const AudioSource* owner = nullptr;
    return owner;
}
}  // namespace

void AudioSource::Play() {
    if (clip.empty()) return;
    AudioBackend::Main().PlayMusic(clip, volume, loop);
    playing_ = true;
    Owner() = this;
}

void AudioSource::Stop() {
    playing_ = false;
    if (Owner() == this) {
        AudioBackend::Main().StopMusic();
        Owner() = nullptr;
    }
}

void AudioSource::OnDestroy() {
    Stop();
}

bool AudioSource::Configure(const nlohmann::json& p, std::string& error) {
    return JsonProps::Text(p, "clip", clip, error) &&
           JsonProps::Number(p, "volume", volume, error) && JsonProps::Bool(p, "loop", loop, error);
}

}  // namespace twinsight
