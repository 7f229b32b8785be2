/*
 * Holds the settings that cloud calls share, all behind one mutex, so workers may read while the
 * UI thread writes. Getters return copies, so a caller holds no lock while using a value, and a
 * setter changes what later reads see. Two getters called in a row are two separate reads, so a
 * setter may run between them. The process-wide instance has its own mutex, which guards just the
 * pointer.
 */
#include "platform/cloud/CloudConnection.h"

namespace twinsight {

namespace {
std::mutex gDefaultMutex;
std::shared_ptr<CloudConnection> gDefault;
}  // namespace

CloudConnection::CloudConnection(std::string baseUrl) {
    SetBaseUrl(std::move(baseUrl));
}

std::shared_ptr<CloudConnection> CloudConnection::Default() {
    std::lock_guard<std::mutex> lock(gDefaultMutex);
    if (!gDefault) gDefault = std::make_shared<CloudConnection>();
    return gDefault;
}

// Whoever took the earlier pointer keeps using that connection; only later Default() calls return
// the new one.
void CloudConnection::SetDefault(std::shared_ptr<CloudConnection> connection) {
    std::lock_guard<std::mutex> lock(gDefaultMutex);
    gDefault = std::move(connection);
}

std::string CloudConnection::BaseUrl() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return baseUrl_;
}

void CloudConnection::SetBaseUrl(std::string baseUrl) {
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    std::lock_guard<std::mutex> lock(mutex_);
    baseUrl_ = std::move(baseUrl);
}

std::string CloudConnection::IdToken() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return idToken_;
}

void CloudConnection::SetIdToken(std::string token) {
    std::lock_guard<std::mutex> lock(mutex_);
    idToken_ = std::move(token);
}

std::map<std::string, std::string> CloudConnection::AuthHeaders() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (idToken_.empty()) return {};
    return {{"Authorization", "Bearer " + idToken_}};
}

std::string CloudConnection::Resolve(const std::string& pathOrUrl) const {
    if (pathOrUrl.rfind("http://", 0) == 0 || pathOrUrl.rfind("https://", 0) == 0) return pathOrUrl;
    std::string base = BaseUrl();
    if (pathOrUrl.empty() || pathOrUrl[0] != '/') return base + "/" + pathOrUrl;
    return base + pathOrUrl;
}

double CloudConnection::TimeoutSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeoutSeconds_;
}

void CloudConnection::SetTimeoutSeconds(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeoutSeconds_ = seconds;
}

double CloudConnection::StreamIdleSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return streamIdleSeconds_;
}

void CloudConnection::SetStreamIdleSeconds(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    streamIdleSeconds_ = seconds;
}

void CloudConnection::SetTokenRefresher(TokenRefresher refresher) {
    std::lock_guard<std::mutex> lock(mutex_);
    refresher_ = std::move(refresher);
}

// Returns a copy so that the refresher runs outside the lock: it leads to SetIdToken, which takes
// this same non-recursive mutex.
CloudConnection::TokenRefresher CloudConnection::Refresher() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refresher_;
}

bool CloudConnection::ReuseConnections() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reuseConnections_;
}

void CloudConnection::SetReuseConnections(bool reuse) {
    std::lock_guard<std::mutex> lock(mutex_);
    reuseConnections_ = reuse;
}

}  // namespace twinsight
