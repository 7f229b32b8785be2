/*
 * Keeps one shared Database per URL string, made as an HttpDatabase on first request unless
 * SetInstance has put another there; one mutex guards the map, and the handles made here share
 * ownership of their instance.
 */
#include "platform/cloud/Database.h"

#include <map>
#include <mutex>

#include "platform/cloud/HttpDatabase.h"

namespace twinsight {

namespace {
std::mutex gInstancesMutex;
std::map<std::string, std::shared_ptr<Database>>& Instances() {
    // Runs before the static map is built: function-local statics are destroyed in reverse order,
    // so the databases go before the services they use.
    CloudHttp::EnsureServices();
    static std::map<std::string, std::shared_ptr<Database>> instances;
    return instances;
}
}  // namespace

std::shared_ptr<Database> Database::GetInstance(const std::string& url) {
    std::lock_guard<std::mutex> lock(gInstancesMutex);
    auto& slot = Instances()[url];
    if (!slot) slot = std::make_shared<HttpDatabase>(CloudConnection::Default(), url);
    return slot;
}

void Database::SetInstance(const std::string& url, std::shared_ptr<Database> database) {
    std::lock_guard<std::mutex> lock(gInstancesMutex);
    if (database) {
        Instances()[url] = std::move(database);
    } else {
        Instances().erase(url);
    }
}

DatabaseReference Database::RootReference() {
    return DatabaseReference(shared_from_this(), "");
}

DatabaseReference Database::GetReference(const std::string& path) {
    return DatabaseReference(shared_from_this(), path);
}

}  // namespace twinsight
