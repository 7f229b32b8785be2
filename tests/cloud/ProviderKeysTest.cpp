#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "CloudServer.h"
#include "IdentityProviders.h"
#include "ProviderKeys.h"
#include "platform/Clock.h"

namespace twinsight::cloud {
namespace {

// An OpenID provider on 127.0.0.1 that publishes its discovery document and
// whatever signing keys the test puts up, counting the fetches of each.
class LocalProvider {
  public:
    LocalProvider() {
        // Every path's discovery document names the root as the issuer.
        server_.Get(R"(.*/\.well-known/openid-configuration)", [this](const httplib::Request&,
                                                                      httplib::Response& res) {
            ++discoveryFetches;
            res.set_content(
                nlohmann::json{{"issuer", issuer}, {"jwks_uri", issuer + "/keys"}}.dump(),
                "application/json");
        });
        server_.Get("/keys", [this](const httplib::Request&, httplib::Response& res) {
            ++keyFetches;
            std::lock_guard<std::mutex> lock(mutex_);
            res.set_content(keys_.dump(), "application/json");
        });
        const int port = server_.bind_to_any_port("127.0.0.1");
        issuer = "http://127.0.0.1:" + std::to_string(port);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalProvider() { Stop(); }
    void Stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // Publishes exactly these keys (kid -> private PEM).
    void Publish(const std::vector<std::pair<std::string, std::string>>& keys) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [kid, pem] : keys) list.push_back(IdentityProviders::JwkOf(pem, kid));
        std::lock_guard<std::mutex> lock(mutex_);
        keys_ = {{"keys", list}};
    }

    std::string issuer;
    std::atomic<int> discoveryFetches{0};
    std::atomic<int> keyFetches{0};

  private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex mutex_;
    nlohmann::json keys_ = {{"keys", nlohmann::json::array()}};
};

class ProviderKeysTest : public ::testing::Test {
  protected:
    ProviderKeysTest() {
        options.clock = clock;
        options.devIdentityProvider = false;
        options.oidcProviders.push_back({"facebook.com", provider.issuer, "game-client", ""});
        providers = std::make_unique<IdentityProviders>(options);
    }

    // A token of the local provider for the game, signed by `pem` as `kid`.
    std::string Token(const std::string& kid, const std::string& pem) {
        const auto now = static_cast<int64_t>(clock->UnixSeconds());
        return IdentityProviders::SignIdToken({{"iss", provider.issuer},
                                               {"aud", "game-client"},
                                               {"sub", "player-1"},
                                               {"iat", now},
                                               {"exp", now + 600},
                                               {"nonce", IdentityProviders::Sha256Hex(kNonce)}},
                                              kid, pem);
    }
    // The refusal's reason, or "" when the token was accepted.
    std::string Verify(const std::string& token) {
        std::string error;
        auto verified = providers->Verify("facebook.com", token, kNonce, &error);
        if (verified) EXPECT_EQ(verified->subject, "player-1");
        return verified ? "" : error;
    }

    static constexpr const char* kNonce = "raw-nonce-of-the-game-0123456789";
    LocalProvider provider;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    CloudServerOptions options;
    std::unique_ptr<IdentityProviders> providers;
};

// The provider rotates from key A to key B: the first token with B fetches
// the keys afresh and is accepted; A, now withdrawn, is refused, and tokens
// naming keys nobody has fetch at most once a minute. Kept keys are fetched
// again once their hour is over, and stay in use while the provider is away.
TEST_F(ProviderKeysTest, ARotatedKeyIsFetchedAfreshAndAWithdrawnOneRefused) {
    const std::string keyA = IdentityProviders::NewSigningKeyPem();
    const std::string keyB = IdentityProviders::NewSigningKeyPem();
    provider.Publish({{"a", keyA}});

    EXPECT_EQ(Verify(Token("a", keyA)), "");
    EXPECT_EQ(Verify(Token("a", keyA)), "");
    EXPECT_EQ(provider.discoveryFetches, 1);
    EXPECT_EQ(provider.keyFetches, 1);

    clock->Advance(ProviderKeys::kMinRefreshSeconds);
    provider.Publish({{"b", keyB}});
    EXPECT_EQ(Verify(Token("b", keyB)), "");
    EXPECT_EQ(provider.keyFetches, 2);
    EXPECT_NE(Verify(Token("a", keyA)).find("key the provider does not have"), std::string::npos);
    for (const char* made_up : {"x", "y", "z"}) EXPECT_NE(Verify(Token(made_up, keyA)), "");
    EXPECT_EQ(provider.keyFetches, 2);
    // A token signed by another key under B's id fails its signature.
    EXPECT_NE(Verify(Token("b", keyA)).find("signature"), std::string::npos);

    clock->Advance(ProviderKeys::kLifetimeSeconds);
    EXPECT_EQ(Verify(Token("b", keyB)), "");
    EXPECT_EQ(provider.keyFetches, 3);

    provider.Stop();
    clock->Advance(ProviderKeys::kLifetimeSeconds);
    EXPECT_EQ(Verify(Token("b", keyB)), "");
    EXPECT_NE(Verify(Token("c", keyB)), "");
}

TEST(ProviderKeysRules, OnlyHttpsOrThisMachineCarriesKeys) {
    struct Case {
        const char* url;
        bool trusted;
    };
    for (const Case& c :
         {Case{"https://id.example/keys", true}, Case{"http://127.0.0.1:8080/keys", true},
          Case{"http://localhost/keys", true}, Case{"http://[::1]:9/keys", true},
          Case{"http://id.example/keys", false}, Case{"http://127.0.0.1.id.example/keys", false},
          Case{"http://127.0.0.1@id.example/keys", false}, Case{"ftp://127.0.0.1/keys", false},
          Case{"https://", false}}) {
        EXPECT_EQ(ProviderKeys::IsTrustedAddress(c.url), c.trusted) << c.url;
    }
}

// A provider whose discovery document names another issuer, or that is no
// https address, gives no keys; the refusal says why.
TEST(ProviderKeysRules, ADiscoveryDocumentSpeaksForItsOwnIssuerOnly) {
    LocalProvider provider;
    auto clock = std::make_shared<ManualClock>();
    ProviderKeys keys([clock] { return static_cast<int64_t>(clock->UnixSeconds()); });
    std::string error;
    OidcProvider other{"facebook.com", provider.issuer + "/other", "game-client", ""};
    EXPECT_EQ(keys.PublicKeyFor(other, "a", &error), "");
    EXPECT_NE(error.find("another issuer"), std::string::npos) << error;
    OidcProvider plain{"facebook.com", "http://id.example", "game-client", ""};
    EXPECT_EQ(keys.PublicKeyFor(plain, "a", &error), "");
    EXPECT_NE(error.find("https"), std::string::npos) << error;
}

}  // namespace
}  // namespace twinsight::cloud
