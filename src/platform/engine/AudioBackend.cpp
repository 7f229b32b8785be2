/*
 * Holds the process's one sound output, silent until another is set, and remembers the file found
 * for each clip path. The silent backend uses the same lookup, so missing clips are logged without
 * a device too.
 */
#include "platform/engine/AudioBackend.h"

#include "platform/engine/Resources.h"
#include "platform/services/Log.h"
#include "platform/services/ResourcePaths.h"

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

// Don't keep the reference across a call to Set, which may destroy the backend behind it.
AudioBackend& AudioBackend::Main() {
    return *Slot();
}

void AudioBackend::Set(std::shared_ptr<AudioBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_shared<SilentAudio>();
}

// The result points into the cache and stays valid until a changed roots version clears it.
const std::filesystem::path* AudioBackend::ClipFile(std::string_view path) {
    if (clipRoots_ != ResourcePaths::RootsVersion()) {
        clipFiles_.clear();
        clipRoots_ = ResourcePaths::RootsVersion();
    }
    auto it = clipFiles_.find(path);
    if (it == clipFiles_.end()) {
        const std::string name(path);
        // A miss is stored as an empty optional, so a missing clip isn't searched for again at
        // each play.
        it = clipFiles_.emplace(name, Resources::Main().Find(name, ClipEndings())).first;
    }
    return it->second ? &*it->second : nullptr;
}

bool SilentAudio::HasClip(const std::string& path) {
    return ClipFile(path) != nullptr;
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
