#include "ProviderKeys.h"

#include "IdentityProviders.h"
#include "platform/services/HttpClient.h"

namespace twinsight::cloud {

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

ProviderKeys::ProviderKeys(std::function<int64_t()> now) : now_(std::move(now)) {}

ProviderKeys::~ProviderKeys() = default;

bool ProviderKeys::IsTrustedAddress(const std::string& url) {
    if (StartsWith(url, "https://")) return url.size() > 8;
    if (!StartsWith(url, "http://")) return false;
    // Plain http only to this machine: a development or test provider.
    const std::string rest = url.substr(7);
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos) return false;
    std::string host = authority;
    if (StartsWith(host, "[")) {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string ProviderKeys::GetJson(const std::string& url, nlohmann::json* out) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kFetchSeconds;
    request.connectTimeoutSeconds = kFetchSeconds;
    request.postToMain = false;
    request.headers.push_back({"Accept", "application/json"});
    const HttpResponse answer = http_->SendSync(std::move(request));
    if (!answer.Ok()) return answer.Describe();
    *out = nlohmann::json::parse(answer.body, nullptr, false);
    if (!out->is_object()) return "the answer is no JSON object";
    return "";
}

bool ProviderKeys::Fetch(const OidcProvider& provider, std::map<std::string, std::string>* keys,
                         std::string* error) {
    if (!http_) http_ = std::make_unique<HttpClient>();
    std::string keysUrl = provider.jwksUri;
    if (keysUrl.empty()) {
        std::string base = provider.issuer;
        while (!base.empty() && base.back() == '/') base.pop_back();
        const std::string discoveryUrl = base + "/.well-known/openid-configuration";
        if (!IsTrustedAddress(discoveryUrl)) {
            *error = "the provider's issuer is no https address";
            return false;
        }
        nlohmann::json discovery;
        if (std::string why = GetJson(discoveryUrl, &discovery); !why.empty()) {
            *error = "the provider's discovery document could not be fetched (" + why + ")";
            return false;
        }
        // A discovery document speaks for its own issuer only.
        auto issuer = discovery.find("issuer");
        auto page = discovery.find("jwks_uri");
        if (issuer == discovery.end() || *issuer != provider.issuer || page == discovery.end() ||
            !page->is_string()) {
            *error = "the provider's discovery document names another issuer or no key page";
            return false;
        }
        keysUrl = page->get<std::string>();
    }
    if (!IsTrustedAddress(keysUrl)) {
        *error = "the provider's key page is no https address";
        return false;
    }
    nlohmann::json jwks;
    if (std::string why = GetJson(keysUrl, &jwks); !why.empty()) {
        *error = "the provider's keys could not be fetched (" + why + ")";
        return false;
    }
    auto list = jwks.find("keys");
    if (list == jwks.end() || !list->is_array()) {
        *error = "the provider's key page holds no key list";
        return false;
    }
    keys->clear();
    for (const auto& jwk : *list) {
        if (!jwk.is_object()) continue;
        auto kid = jwk.find("kid");
        // Keys published for encryption only do not sign tokens.
        if (kid == jwk.end() || !kid->is_string() || jwk.value("use", "sig") != "sig") continue;
        if (std::string pem = IdentityProviders::PemOfJwk(jwk); !pem.empty())
            (*keys)[kid->get<std::string>()] = pem;
    }
    return true;
}

std::string ProviderKeys::PublicKeyFor(const OidcProvider& provider, const std::string& kid,
                                       std::string* error) {
    const std::string id = provider.issuer + "\n" + provider.jwksUri;
    const auto known = [&](bool staleToo) -> std::optional<std::string> {
        std::lock_guard<std::mutex> lock(mutex_);
        const Entry& entry = entries_[id];
        const bool fresh = entry.fetched && now_() < entry.fetchedAt + kLifetimeSeconds;
        auto it = entry.keys.find(kid);
        if (it != entry.keys.end() && (fresh || staleToo)) return it->second;
        return std::nullopt;
    };
    if (auto pem = known(false)) return *pem;

    std::lock_guard<std::mutex> fetching(fetchMutex_);
    // Another request may have fetched them while this one waited.
    if (auto pem = known(false)) return *pem;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Entry& entry = entries_[id];
        if (entry.tried && now_() < entry.triedAt + kMinRefreshSeconds) {
            auto it = entry.keys.find(kid);
            if (it != entry.keys.end()) return it->second;
            *error = "the token names a key the provider does not have";
            return "";
        }
    }
    std::map<std::string, std::string> keys;
    std::string why;
    const bool fetched = Fetch(provider, &keys, &why);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry& entry = entries_[id];
        entry.tried = true;
        entry.triedAt = now_();
        if (fetched) {
            entry.keys = std::move(keys);
            entry.fetched = true;
            entry.fetchedAt = entry.triedAt;
        }
    }
    // A provider that cannot be reached leaves the keys it published last.
    if (auto pem = known(true)) return *pem;
    *error = fetched ? "the token names a key the provider does not have" : why;
    return "";
}

}  // namespace twinsight::cloud
