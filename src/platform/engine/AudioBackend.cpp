#include "platform/engine/AudioBackend.h"

#include "platform/engine/Resources.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
std::shared_ptr<AudioBackend>& Slot() {
    static std::shared_ptr<AudioBackend> slot = std::make_shared<SilentAudio>();
    return slot;
}
const std::vector<std::string>& ClipEndings() {
    static const std::vector<std::string> endings{".wav", ".ogg", ".mp3", ""};
    return endings;
}
}  // namespace

AudioBackend& AudioBackend::Main() {
    return *Slot();
}

void AudioBackend::Set(std::shared_ptr<AudioBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_shared<SilentAudio>();
}

bool SilentAudio::HasClip(const std::string& path) {
    return Resources::Main().Find(path, ClipEndings()).has_value();
}

void SilentAudio::PlayOnce(const std::string& path, float) {
    if (!HasClip(path)) Log::Warn("Sound not found: " + path);
}

void SilentAudio::PlayMusic(const std::string& path, float, bool) {
    if (!HasClip(path)) {
        Log::Warn("Music not found: " + path);
        return;
    }
    playing_ = true;
}

}  // namespace twinsight
