#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "DevSigningKey.h"
#include "ProviderKeys.h"

namespace twinsight::cloud {

struct CloudServerOptions;
struct TestIdentity;

// One OpenID Connect provider whose id tokens the cloud accepts for an
// account-service provider id ("facebook.com", "apple.com").
struct OidcProvider {
    std::string providerId;
    std::string issuer;    // the "iss" its tokens carry
    std::string clientId;  // the "aud" its tokens carry: the game's client id
    // Where its signing keys are published; empty: as its discovery
    // document says.
    std::string jwksUri;
};

// The sign-in providers of the cloud, both sides of OpenID Connect.
//
// Verifying: an id token is accepted for a provider only when it is an RS256
// JWT signed by one of the provider's published keys (checked with libjwt),
// issued by the provider, meant for the game's client id, not expired, and
// carrying as "nonce" the SHA-256 (hex) of the raw nonce the game sends
// beside it. The algorithm is read from the token's header before libjwt
// sees the key, so a token cannot pick an algorithm that would use the
// public key as a shared secret. Other providers' keys come through
// ProviderKeys (discovery document, https, kept an hour, fetched afresh for
// a rotated key).
//
// Serving (the development identity provider, on when the settings ask for
// it; the embedded cloud's default): for each provider id, OpenID Connect
// endpoints under /oidc/<provider id>/ — discovery, a sign-in page listing
// the test identities of the settings, the authorization code flow with
// PKCE (S256) to a loopback redirect, the token endpoint, the signing keys
// (an RSA key made when first needed) and a user-info endpoint shaped like the social
// profile query. Codes are single-use and short-lived; tokens it issues are
// as real as any provider's.
class IdentityProviders {
  public:
    struct Verified {
        std::string subject;
        std::string email;
        std::string name;
        std::string picture;
        // What names this token among all the provider's (its jti, or its
        // hash without one), and until when it is good (Unix seconds).
        std::string tokenKey;
        int64_t expires = 0;
    };
    struct Page {
        int status = 200;
        std::string contentType = "application/json";
        std::string body;
        std::string location;         // a redirect when not empty
        std::string wwwAuthenticate;  // the challenge of a 401, when not empty
    };

    // The client id of the game at the development provider.
    static constexpr const char* kDevClientId = "twinsight-desktop";
    // Seconds a code and an issued id token stay good.
    static constexpr int64_t kCodeSeconds = 120;
    static constexpr int64_t kIdTokenSeconds = 600;

    explicit IdentityProviders(const CloudServerOptions& options);
    ~IdentityProviders();

    // The server's base URL, known once it listens: the development
    // provider's issuer and endpoints hang below it.
    void SetBaseUrl(const std::string& baseUrl);
    bool DevProviderOn() const;

    // The identity behind an id token for `providerId`, or none with *error.
    std::optional<Verified> Verify(const std::string& providerId, const std::string& idToken,
                                   const std::string& rawNonce, std::string* error);
    // Marks a verified token as used: true the first time, false (with
    // *error) for a token seen before, so a captured id token signs in once
    // only. Tokens are remembered until they expire.
    bool SpendOnce(const Verified& verified, std::string* error);

    // The development provider's endpoints: `rest` is the path after
    // "/oidc/" ("facebook.com/authorize"), `query` the decoded query (GET)
    // or form (POST) parameters, `bearer` the Authorization header's token.
    Page Handle(const std::string& method, const std::string& rest,
                const std::map<std::string, std::string>& query, const std::string& bearer);

    // Parses "a=1&b=x%20y" (form bodies).
    static std::map<std::string, std::string> ParseForm(const std::string& body);
    // Base64url of SHA-256 (PKCE S256) and hex SHA-256 (nonces).
    static std::string S256(const std::string& text);
    static std::string Sha256Hex(const std::string& text);
    // A signed id token of the development provider (`claims` overrides or
    // adds claims; another private key in PEM signs instead of the
    // provider's when given: tests of the verifier's refusals).
    std::string IssueIdToken(const std::string& providerId, const std::string& subject,
                             const nlohmann::json& claims, const std::string& signingKeyPem = "");
    // A fresh RSA private key in PEM (tests).
    static std::string NewSigningKeyPem();
    // An RS256 token of `claims` signed by `privatePem` and naming `kid`
    // ("" when the key does not sign), and the public JWK of such a key
    // (null when it is no RSA key in PEM): what a provider issues and
    // publishes.
    static std::string SignIdToken(const nlohmann::json& claims, const std::string& kid,
                                   const std::string& privatePem);
    static nlohmann::json JwkOf(const std::string& privatePem, const std::string& kid);
    // The PEM public key of a JWK (RSA n and e); empty when it is not one.
    static std::string PemOfJwk(const nlohmann::json& jwk);

  private:
    struct Code {
        std::string provider, subject, clientId, redirectUri, challenge, nonce;
        int64_t expire = 0;
    };
    struct Access {
        std::string provider, subject;
        int64_t expire = 0;
    };
    int64_t Now() const;
    std::optional<OidcProvider> ProviderFor(const std::string& providerId) const;
    std::string DevIssuer(const std::string& providerId) const;
    const TestIdentity* FindIdentity(const std::string& provider, const std::string& subject) const;
    // The PEM public key for `kid` of the provider; empty with *error.
    std::string PublicKeyFor(const OidcProvider& provider, const std::string& kid,
                             std::string* error);
    Page Authorize(const std::string& provider, const std::map<std::string, std::string>& q,
                   bool chosen);
    Page Token(const std::string& provider, const std::map<std::string, std::string>& form);
    Page UserInfo(const std::string& provider, const std::string& bearer);
    // An authorize-step refusal sent back to the client's redirect (whose
    // address was checked), as OAuth asks.
    static Page RedirectError(const std::string& redirect, const std::string& state,
                              const char* code, const std::string& description);
    nlohmann::json Jwks() const;

    const CloudServerOptions& options_;
    mutable std::mutex mutex_;
    std::string baseUrl_;
    DevSigningKey devKey_;
    std::map<std::string, Code> codes_;
    std::map<std::string, Access> access_;
    // Id tokens already used, each with its expiry.
    std::map<std::string, int64_t> spent_;
    // The keys other providers publish.
    ProviderKeys remoteKeys_;
};

}  // namespace twinsight::cloud
