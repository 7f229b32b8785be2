#include "platform/cloud/Functions.h"

#include <mutex>

#include "platform/cloud/HttpFunctions.h"

namespace twinsight {

namespace {
std::mutex gFunctionsMutex;
// Made after the HTTP client and the dispatcher, so it is destroyed first.
std::shared_ptr<Functions>& Slot() {
    CloudHttp::EnsureServices();
    static std::shared_ptr<Functions> instance;
    return instance;
}
}  // namespace

std::shared_ptr<Functions> Functions::DefaultInstance() {
    std::lock_guard<std::mutex> lock(gFunctionsMutex);
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<HttpFunctions>(CloudConnection::Default());
    return slot;
}

void Functions::SetDefaultInstance(std::shared_ptr<Functions> functions) {
    std::lock_guard<std::mutex> lock(gFunctionsMutex);
    Slot() = std::move(functions);
}

}  // namespace twinsight
