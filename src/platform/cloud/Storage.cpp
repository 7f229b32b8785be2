#include "platform/cloud/Storage.h"

#include <mutex>

#include "platform/cloud/HttpStorage.h"

namespace twinsight {

namespace {
std::mutex gStorageMutex;
std::shared_ptr<Storage> gStorage;
}  // namespace

std::shared_ptr<Storage> Storage::DefaultInstance() {
    std::lock_guard<std::mutex> lock(gStorageMutex);
    if (!gStorage) gStorage = std::make_shared<HttpStorage>(CloudConnection::Default());
    return gStorage;
}

void Storage::SetDefaultInstance(std::shared_ptr<Storage> storage) {
    std::lock_guard<std::mutex> lock(gStorageMutex);
    gStorage = std::move(storage);
}

StorageReference Storage::GetReference(const std::string& path) { return StorageReference(shared_from_this(), path); }

}  // namespace twinsight
