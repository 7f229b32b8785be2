/*
 * Reads one configuration key, waits and reads again while the key is absent, and then hands the
 * outcome to the handler. Start queues its continuation and begins a read unless one is under way;
 * the answer either schedules Retry or runs the handler and sets completed. Both ways end in
 * Release, which lets the waiting chains go on. A retry does not read by itself: a continuation
 * has to call Start again.
 */
#include "content/ConfigLoader.h"

#include "content/Config.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Routines.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {
// The parameters are taken by value so that the coroutine keeps its own copies across the wait.
Routine AfterRealSeconds(double seconds, std::function<void()> then) {
    co_await WaitRealSeconds(seconds);
    then();
}
}  // namespace

ConfigLoader::ConfigLoader(std::string key_, Handler onComplete_)
    : onComplete(std::move(onComplete_)), key(std::move(key_)) {}

ConfigLoader::~ConfigLoader() {
    // Drops a retry wait that was started with this loader as its owner.
    Routines::Main().StopAll(this);
}

void ConfigLoader::Start(std::function<void()> onLoadNext) {
    if (completed) {
        if (onLoadNext) onLoadNext();
        return;
    }
    waiting_.push_back(std::move(onLoadNext));
    if (busy_) return;  // this read's answer continues every waiting chain
    busy_ = true;
    // Neither the read nor the retry wait keeps the loader alive. The loader must be held by a
    // shared_ptr, or this pointer is empty and the answer is ignored.
    std::weak_ptr<ConfigLoader> weak = weak_from_this();
    Config::CONFIG_REFERENCE().Child("config").Child(key).GetValue(
        [weak](const CloudResult& result, const DataSnapshot& snapshot) {
            auto self = weak.lock();
            if (!self || self->completed) return;  // the configuration went away meanwhile
            // tryCount runs from 0 to 4 on the five answers that lead to a retry; the sixth absent
            // answer falls through to the handler. busy_ stays set during the wait, so a Start in
            // that time only joins the queue.
            if (result.Succeeded() && !snapshot.Exists() && self->tryCount < kMaxRetries) {
                Routines::Main().Start(self.get(), AfterRealSeconds(kRetryWaitSeconds, [weak] {
                                           if (auto loader = weak.lock()) loader->Retry(nullptr);
                                       }));
                return;
            }
            if (!result.Succeeded()) {
                Log::Warn("config: reading " + self->key + " " + result.Describe());
            }
            if (self->onComplete) self->onComplete(result.Succeeded() ? &snapshot : nullptr);
            Log::Info("COMPLETE: " + self->key);
            // Must be set before Release, since the continuations look at it to move on to the
            // next loader.
            self->completed = true;
            self->Release();
        });
}

void ConfigLoader::Retry(std::function<void()> onLoadNext) {
    ++tryCount;
    Log::Info("RETRY: " + key);
    if (onLoadNext) waiting_.push_back(std::move(onLoadNext));
    Release();
}

void ConfigLoader::Release() {
    // Cleared before the continuations run; otherwise a Start from one of them would only queue
    // and no read would follow. With two chains waiting, the first starts the new read and the
    // second joins it.
    busy_ = false;
    // A continuation may start this loader again (the next read after a
    // retry), which fills the list anew: run from a copy.
    auto continuations = std::move(waiting_);
    waiting_.clear();
    for (auto& next : continuations)
        if (next) next();
}

}  // namespace twinsight
