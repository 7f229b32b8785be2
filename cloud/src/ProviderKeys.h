#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace twinsight {
class HttpClient;
}

namespace twinsight::cloud {

struct OidcProvider;

// The signing keys other OpenID Connect providers publish, as PEM public keys
// by key id. A provider's discovery document (at its issuer's
// "/.well-known/openid-configuration") names its key page, unless the
// settings name one; both are fetched with libcurl over https with the
// certificate checked (plain http only for a provider on this machine). Keys
// are kept for an hour; a token naming a key id that is not among them
// fetches them afresh (the provider rotated its keys), but at most once a
// minute per provider, so tokens with made-up key ids cannot make the cloud
// hammer the provider. When a fetch fails the keys fetched before stay in
// use. Safe to call from several request threads at once.
class ProviderKeys {
  public:
    // Seconds fetched keys stay good, and the least time between two fetches
    // of one provider's keys.
    static constexpr int64_t kLifetimeSeconds = 3600;
    static constexpr int64_t kMinRefreshSeconds = 60;
    // The time-out of one fetch.
    static constexpr double kFetchSeconds = 10.0;

    // `now` gives the cloud's clock in whole seconds.
    explicit ProviderKeys(std::function<int64_t()> now);
    ~ProviderKeys();
    ProviderKeys(const ProviderKeys&) = delete;
    ProviderKeys& operator=(const ProviderKeys&) = delete;

    // The PEM public key `kid` of `provider`, or "" with *error.
    std::string PublicKeyFor(const OidcProvider& provider, const std::string& kid,
                             std::string* error);

    // Whether `url` may carry keys: https, or http to this machine.
    static bool IsTrustedAddress(const std::string& url);

  private:
    struct Entry {
        std::map<std::string, std::string> keys;  // kid -> PEM
        int64_t fetchedAt = 0;                    // last successful fetch
        int64_t triedAt = 0;                      // last fetch, good or not
        bool fetched = false;
        bool tried = false;
    };
    // Fetches the provider's key page (through its discovery document when
    // the settings name none); false with *error.
    bool Fetch(const OidcProvider& provider, std::map<std::string, std::string>* keys,
               std::string* error);
    // GETs a JSON object into *out; "" or why it failed.
    std::string GetJson(const std::string& url, nlohmann::json* out);

    std::function<int64_t()> now_;
    std::mutex mutex_;                      // guards entries_
    std::mutex fetchMutex_;                 // one fetch at a time: the others wait and use its keys
    std::map<std::string, Entry> entries_;  // by issuer and key page
    std::unique_ptr<HttpClient> http_;
};

}  // namespace twinsight::cloud
