/*
 * Keeps one shared storage behind a mutex, made over HTTP at the first request or after a reset to
 * null, and hands out path handles that share ownership of the storage they came from.
 */
#include "platform/cloud/Storage.h"

#include <mutex>

#include "platform/cloud/HttpStorage.h"

namespace twinsight {

namespace {
std::mutex gStorageMutex;
// Made after the HTTP client and the dispatcher, so it is destroyed first.
std::shared_ptr<Storage>& Slot() {
    CloudHttp::EnsureServices();
    static std::shared_ptr<Storage> instance;
    return instance;
}
}  // namespace

std::shared_ptr<Storage> Storage::DefaultInstance() {
    std::lock_guard<std::mutex> lock(gStorageMutex);
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<HttpStorage>(CloudConnection::Default());
    return slot;
}

void Storage::SetDefaultInstance(std::shared_ptr<Storage> storage) {
    std::lock_guard<std::mutex> lock(gStorageMutex);
    Slot() = std::move(storage);
}

// The storage must already be held by a shared_ptr; on a plain stack object shared_from_this
// throws.
StorageReference Storage::GetReference(const std::string& path) {
    return StorageReference(shared_from_this(), path);
}

}  // namespace twinsight
