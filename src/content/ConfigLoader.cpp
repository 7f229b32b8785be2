#include "content/ConfigLoader.h"

#include "content/Config.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Routines.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
Routine AfterRealSeconds(double seconds, std::function<void()> then) {
    co_await WaitRealSeconds(seconds);
    then();
}
}  // namespace

ConfigLoader::ConfigLoader(std::string key_, Handler onComplete_)
    : onComplete(std::move(onComplete_)), key(std::move(key_)) {}

ConfigLoader::~ConfigLoader() {
    Routines::Main().StopAll(this);
}

void ConfigLoader::Start(std::function<void()> onLoadNext) {
    std::weak_ptr<ConfigLoader> weak = weak_from_this();
    Config::CONFIG_REFERENCE().Child("config").Child(key).GetValue(
        [weak, onLoadNext](const CloudResult& result, const DataSnapshot& snapshot) {
            auto self = weak.lock();
            if (!self || self->completed) return;  // the configuration went away meanwhile
            if (result.Succeeded() && !snapshot.Exists() && self->tryCount < kMaxRetries) {
                Routines::Main().Start(self.get(),
                                       AfterRealSeconds(kRetryWaitSeconds, [weak, onLoadNext] {
                                           if (auto loader = weak.lock()) loader->Retry(onLoadNext);
                                       }));
                return;
            }
            if (!result.Succeeded()) {
                Log::Warn("config: reading " + self->key + " " + result.Describe());
            }
            if (self->onComplete) self->onComplete(result.Succeeded() ? &snapshot : nullptr);
            Log::Info("COMPLETE: " + self->key);
            self->completed = true;
            if (onLoadNext) onLoadNext();
        });
}

void ConfigLoader::Retry(std::function<void()> onLoadNext) {
    ++tryCount;
    Log::Info("RETRY: " + key);
    if (onLoadNext) onLoadNext();
}

}  // namespace twinsight
