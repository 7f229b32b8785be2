#include "platform/cloud/Functions.h"

#include <mutex>

#include "platform/cloud/HttpFunctions.h"

namespace twinsight {

namespace {
std::mutex gFunctionsMutex;
std::shared_ptr<Functions> gFunctions;
}  // namespace

std::shared_ptr<Functions> Functions::DefaultInstance() {
    std::lock_guard<std::mutex> lock(gFunctionsMutex);
    if (!gFunctions) gFunctions = std::make_shared<HttpFunctions>(CloudConnection::Default());
    return gFunctions;
}

void Functions::SetDefaultInstance(std::shared_ptr<Functions> functions) {
    std::lock_guard<std::mutex> lock(gFunctionsMutex);
    gFunctions = std::move(functions);
}

}  // namespace twinsight
