#include "platform/cloud/Auth.h"

#include <mutex>

#include "platform/cloud/HttpAuth.h"

namespace twinsight {

namespace {
std::mutex gAuthMutex;
std::shared_ptr<Auth> gAuth;
}  // namespace

std::shared_ptr<Auth> Auth::DefaultInstance() {
    std::lock_guard<std::mutex> lock(gAuthMutex);
    if (!gAuth) gAuth = std::make_shared<HttpAuth>(CloudConnection::Default());
    return gAuth;
}

void Auth::SetDefaultInstance(std::shared_ptr<Auth> auth) {
    std::lock_guard<std::mutex> lock(gAuthMutex);
    gAuth = std::move(auth);
}

}  // namespace twinsight
