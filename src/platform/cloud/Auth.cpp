#include "platform/cloud/Auth.h"

#include <mutex>

#include "platform/cloud/HttpAuth.h"

namespace twinsight {

namespace {
std::mutex gAuthMutex;
// Made after the HTTP client and the dispatcher, so it is destroyed first.
std::shared_ptr<Auth>& Slot() {
    CloudHttp::EnsureServices();
    static std::shared_ptr<Auth> instance;
    return instance;
}
}  // namespace

std::shared_ptr<Auth> Auth::DefaultInstance() {
    std::lock_guard<std::mutex> lock(gAuthMutex);
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<HttpAuth>(CloudConnection::Default());
    return slot;
}

void Auth::SetDefaultInstance(std::shared_ptr<Auth> auth) {
    std::lock_guard<std::mutex> lock(gAuthMutex);
    Slot() = std::move(auth);
}

}  // namespace twinsight
