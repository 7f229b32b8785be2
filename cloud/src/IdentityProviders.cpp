/*
 * Checks ID tokens from outside identity providers and, when switched on, also plays such a
 * provider itself for development. A token passes through Verify, which finds the provider and
 * key, checks the signature and then the claims, and then through SpendOnce, which takes a
 * verified token a single time. On the development side Handle routes requests: Authorize hands
 * out a short-lived code, Token trades it for an ID token and an access token, and UserInfo
 * answers for the access token. One non-recursive mutex guards the base URL, the codes, the access
 * tokens and the spent tokens, so helpers that lock it must be called without it.
 */
#include "IdentityProviders.h"

#include <httplib.h>
#include <jwt.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cmath>
#include <cstdlib>

#include "CloudServer.h"
#include "Secrets.h"
#include "platform/Clock.h"
#include "platform/services/CloudPath.h"
#include "platform/services/Digest.h"

namespace twinsight::cloud {

namespace {

// The pointer that BIO_get_mem_data yields belongs to the BIO, so the bytes are copied here before
// the caller frees it.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<size_t>(size));
}

// OpenSSL allocates the number because it is passed in as null, so it is freed here. The bytes are
// big-endian without leading zeros, as a JWK wants them: 65537 becomes 01 00 01 and then "AQAB".
// Answers "" when the key has no such parameter.
std::string BigNumber(EVP_PKEY* key, const char* name) {
    BIGNUM* number = nullptr;
    if (!EVP_PKEY_get_bn_param(key, name, &number)) return "";
    std::string bytes(static_cast<size_t>(BN_num_bytes(number)), '\0');
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
    BN_free(number);
    return Digest::Base64Url(bytes);
}

}  // namespace

// Rebuilds a public key from the modulus and exponent of an RSA JWK and writes it as PEM, the form
// Verify hands to the JWT library. Another key type, or a missing or undecodable n or e, gives "".
std::string IdentityProviders::PemOfJwk(const nlohmann::json& jwk) {
    if (!jwk.is_object() || jwk.value("kty", "") != "RSA") return "";
    auto n = Digest::FromBase64Url(jwk.value("n", "")),
         e = Digest::FromBase64Url(jwk.value("e", ""));
    if (!n || !e || n->empty() || e->empty()) return "";
    BIGNUM* bn = BN_bin2bn(reinterpret_cast<const unsigned char*>(n->data()),
                           static_cast<int>(n->size()), nullptr);
    BIGNUM* be = BN_bin2bn(reinterpret_cast<const unsigned char*>(e->data()),
                           static_cast<int>(e->size()), nullptr);
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    // The builder only remembers the pointers to bn and be until OSSL_PARAM_BLD_to_param copies
    // the values, so neither may be freed before that call.
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn);
    OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, be);
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(build);
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* key = nullptr;
    std::string pem;
    if (context && EVP_PKEY_fromdata_init(context) > 0 &&
        EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params) > 0) {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        pem = BioText(bio);
        BIO_free(bio);
    }
    // These free functions accept null, so one clean-up path serves both success and failure; key
    // is still null when the import did not work.
    EVP_PKEY_free(key);
    EVP_PKEY_CTX_free(context);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_free(bn);
    BN_free(be);
    return pem;
}

namespace {

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A missing parameter reads as "", so callers cannot tell it from an empty one and treat both
// alike.
std::string Get(const std::map<std::string, std::string>& q, const char* key) {
    auto it = q.find(key);
    return it == q.end() ? "" : it->second;
}

// A native app's redirect: plain HTTP to the loopback address, with a port.
bool IsLoopbackRedirect(const std::string& uri) {
    const std::string prefix = "http://127.0.0.1:";
    // The prefix ends in the colon, so a port has to follow. Other spellings of the loopback host,
    // and https, do not match.
    if (uri.rfind(prefix, 0) != 0 || uri.size() > 512) return false;
    size_t at = prefix.size();
    size_t digits = 0;
    while (at < uri.size() && std::isdigit(static_cast<unsigned char>(uri[at]))) ++at, ++digits;
    if (digits == 0 || digits > 5) return false;
    // Only a path or the end may follow the port. An at sign there, for example, would turn the
    // address and port into the user name and password of another host.
    if (at < uri.size() && uri[at] != '/') return false;
    // Authorize and RedirectError append their own "?" and parameters, so a query or fragment
    // already present would garble the answer. Spaces and control characters have no place in a
    // Location header.
    for (size_t i = at; i < uri.size(); ++i)
        if (uri[i] == '?' || uri[i] == '#' || static_cast<unsigned char>(uri[i]) <= 0x20)
            return false;
    return true;
}

// Used for Handle's own refusals, outside the OAuth exchange, so the body has a message but no
// OAuth error code.
IdentityProviders::Page Problem(int status, const std::string& message) {
    IdentityProviders::Page page;
    page.status = status;
    page.body = nlohmann::json({{"error", message}}).dump();
    return page;
}

// A refusal of the token or user-info endpoint: `error` is OAuth's code,
// the text apart.
IdentityProviders::Page OAuthProblem(int status, const char* code, const std::string& description) {
    IdentityProviders::Page page;
    page.status = status;
    page.body = nlohmann::json({{"error", code}, {"error_description", description}}).dump();
    return page;
}

// The user-info endpoint's answer to an access token it does not take.
IdentityProviders::Page InvalidToken() {
    IdentityProviders::Page page =
        OAuthProblem(401, "invalid_token", "the access token is unknown or expired");
    // Bearer clients may read the refusal from this header instead of the body, so the code and
    // text here have to match those given to OAuthProblem above.
    page.wwwAuthenticate =
        "Bearer error=\"invalid_token\", "
        "error_description=\"the access token is unknown or expired\"";
    return page;
}

// Shown in the browser when Authorize has no accepted redirect to carry the refusal back to the
// app.
IdentityProviders::Page HtmlProblem(int status, const std::string& message) {
    IdentityProviders::Page page;
    page.status = status;
    page.contentType = "text/html; charset=utf-8";
    page.body = "<!doctype html><html><body><h1>Sign-in refused</h1><p>" + HtmlEscape(message) +
                "</p></body></html>";
    return page;
}

// Asked before a value is converted to std::string, because the JSON library throws when the
// stored type is another one.
bool IsJsonText(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string();
}

}  // namespace

// The key store reads time through Now, the same clock the token checks use. The lambda captures
// this, so the object must stay at its address as long as remoteKeys_ can call it.
IdentityProviders::IdentityProviders(const CloudServerOptions& options)
    : options_(options), remoteKeys_([this] { return Now(); }) {}

IdentityProviders::~IdentityProviders() = default;

// The base URL is part of the development issuer, which is worked out afresh on each use.
// Development tokens issued before a change therefore fail Verify's issuer check after it.
void IdentityProviders::SetBaseUrl(const std::string& baseUrl) {
    std::lock_guard<std::mutex> lock(mutex_);
    baseUrl_ = baseUrl;
}

// The option alone is not enough: without a private key there is nothing to sign with. The key is
// asked for only when the option is on.
bool IdentityProviders::DevProviderOn() const {
    return options_.devIdentityProvider && !devKey_.Get().privatePem.empty();
}

// Whole seconds, rounded down: 1000.9 gives 1000. It does not take the mutex, so it may be called
// while the mutex is held, as SpendOnce does.
int64_t IdentityProviders::Now() const {
    return static_cast<int64_t>(std::floor(options_.clock->UnixSeconds()));
}

std::string IdentityProviders::S256(const std::string& text) {
    return Digest::S256(text);
}

std::string IdentityProviders::Sha256Hex(const std::string& text) {
    return Digest::Sha256Hex(text);
}

// When a field is repeated the first value stays, because emplace does not overwrite: a=1&a=2
// gives a=1.
std::map<std::string, std::string> IdentityProviders::ParseForm(const std::string& body) {
    std::map<std::string, std::string> out;
    httplib::Params params;
    httplib::detail::parse_query_text(body, params);
    for (const auto& [k, v] : params) out.emplace(k, v);
    return out;
}

// Locks the mutex, so a caller that already holds it would deadlock.
std::string IdentityProviders::DevIssuer(const std::string& providerId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return baseUrl_ + "/oidc/" + providerId;
}

// Configured providers come first, so an entry for apple.com in the settings takes the place of
// the development one in Verify even while the latter is on. The provider is returned as a copy.
std::optional<OidcProvider> IdentityProviders::ProviderFor(const std::string& providerId) const {
    for (const auto& p : options_.oidcProviders)
        if (p.providerId == providerId) return p;
    if (DevProviderOn() && (providerId == "facebook.com" || providerId == "apple.com")) {
        OidcProvider dev;
        dev.providerId = providerId;
        dev.issuer = DevIssuer(providerId);
        dev.clientId = kDevClientId;
        // PublicKeyFor recognises the development provider by exactly this address; change both
        // together.
        dev.jwksUri = dev.issuer + "/jwks";
        return dev;
    }
    return std::nullopt;
}

// The pointer leads into the options' identity list and holds only while that list is unchanged.
// Null means no such identity.
const TestIdentity* IdentityProviders::FindIdentity(const std::string& provider,
                                                    const std::string& subject) const {
    for (const auto& identity : options_.identities)
        if (identity.provider == provider && identity.subject == subject) return &identity;
    return nullptr;
}

// Keys of the development provider come straight from devKey_, without going through remoteKeys_.
// An empty result means no key, and Verify refuses the token.
std::string IdentityProviders::PublicKeyFor(const OidcProvider& provider, const std::string& kid,
                                            std::string* error) {
    if (DevProviderOn() && provider.jwksUri == DevIssuer(provider.providerId) + "/jwks") {
        if (kid != devKey_.Get().kid) {
            *error = "the token names a key the provider does not have";
            return "";
        }
        return devKey_.Get().publicPem;
    }
    return remoteKeys_.PublicKeyFor(provider, kid, error);
}

// Runs the checks in order and stops at the first failure with its text in *error, which must not
// be null. The signature is settled before any claim is read. Success does not mark the token as
// used; that is SpendOnce's part.
std::optional<IdentityProviders::Verified> IdentityProviders::Verify(const std::string& providerId,
                                                                     const std::string& idToken,
                                                                     const std::string& rawNonce,
                                                                     std::string* error) {
    auto provider = ProviderFor(providerId);
    if (!provider) {
        *error = "no identity provider for " + providerId;
        return std::nullopt;
    }
    // Bounds the work before anything is decoded or parsed.
    if (idToken.size() > 16384) {
        *error = "id token too long";
        return std::nullopt;
    }
    // The header decides nothing but which key: only RS256 is accepted.
    const size_t dot = idToken.find('.');
    auto headerText =
        dot == std::string::npos ? std::nullopt : Digest::FromBase64Url(idToken.substr(0, dot));
    // Parsing with exceptions off gives a discarded value for bad JSON, and a missing dot gives
    // null. Neither is an object, so both end in the refusal below.
    nlohmann::json header =
        headerText ? nlohmann::json::parse(*headerText, nullptr, false) : nlohmann::json();
    if (!header.is_object() || header.value("alg", "") != "RS256" || !IsJsonText(header, "kid")) {
        *error = "id token is not an RS256 token naming its key";
        return std::nullopt;
    }
    const std::string pem = PublicKeyFor(*provider, header["kid"], error);
    if (pem.empty()) return std::nullopt;
    jwt_t* jwt = nullptr;
    if (jwt_decode(&jwt, idToken.c_str(), reinterpret_cast<const unsigned char*>(pem.data()),
                   static_cast<int>(pem.size())) != 0 ||
        !jwt) {
        *error = "id token signature does not verify";
        return std::nullopt;
    }
    // Frees the decoded token on each of the returns that follow.
    std::unique_ptr<jwt_t, void (*)(jwt_t*)> owner(jwt, jwt_free);
    // The header was read once by the JSON parser above and once by the JWT library. Both readings
    // have to say RS256, so a header the two understand differently does not get through.
    if (jwt_get_alg(jwt) != JWT_ALG_RS256) {
        *error = "id token is not RS256";
        return std::nullopt;
    }
    // A null name asks for all claims as one JSON text, which the library allocates and the caller
    // must free. A null result becomes a JSON null and is refused.
    char* grants = jwt_get_grants_json(jwt, nullptr);
    nlohmann::json claims = grants ? nlohmann::json::parse(grants, nullptr, false) : nullptr;
    std::free(grants);
    if (!claims.is_object()) {
        *error = "id token without claims";
        return std::nullopt;
    }
    if (claims.value("iss", "") != provider->issuer) {
        *error = "id token from another issuer";
        return std::nullopt;
    }
    // The claim may be one text or a list that contains our client id. Indexing a missing claim
    // inserts a null, which fits neither form and is refused.
    const auto& aud = claims["aud"];
    const bool audience =
        (aud.is_string() && aud == provider->clientId) ||
        (aud.is_array() && std::find(aud.begin(), aud.end(), provider->clientId) != aud.end());
    if (!audience) {
        *error = "id token meant for another client";
        return std::nullopt;
    }
    const int64_t now = Now();
    // A little leeway for clocks that differ by seconds.
    constexpr int64_t kLeeway = 30;
    // Expiry is required: a missing claim reads as null and fails the number test. With exp 1000
    // the token is taken up to 1030 and refused from 1031.
    if (!claims["exp"].is_number() || claims["exp"].get<double>() + kLeeway < now) {
        *error = "id token expired";
        return std::nullopt;
    }
    // The issue time is optional: a missing or non-numeric one skips this check. At 1000, an iat
    // of 1030 passes and 1031 is refused.
    if (claims["iat"].is_number() && claims["iat"].get<double>() > now + kLeeway) {
        *error = "id token issued in the future";
        return std::nullopt;
    }
    // Unlike iat, a start time that is present but not a number is refused. Testing with contains
    // matters, since indexing would insert a null and so refuse tokens that have no nbf.
    if (claims.contains("nbf") &&
        (!claims["nbf"].is_number() || claims["nbf"].get<double>() > now + kLeeway)) {
        *error = "id token not valid yet";
        return std::nullopt;
    }
    // The token carries the SHA-256 hex of the nonce while the caller presents the raw value, so
    // seeing the token alone does not reveal what to present. An empty raw nonce is refused, which
    // makes the nonce compulsory.
    if (rawNonce.empty() || claims.value("nonce", "") != Sha256Hex(rawNonce)) {
        *error = "id token nonce does not match";
        return std::nullopt;
    }
    if (!IsJsonText(claims, "sub") || claims["sub"].get<std::string>().empty()) {
        *error = "id token without subject";
        return std::nullopt;
    }
    Verified v;
    v.subject = claims["sub"];
    v.email = claims.value("email", "");
    v.name = claims.value("given_name", claims.value("name", ""));
    v.picture = claims.value("picture", "");
    // A jti is unique only within its issuer, so the issuer goes into the key. Without a jti, the
    // hash of the whole token text stands for it.
    v.tokenKey = IsJsonText(claims, "jti")
                     ? provider->issuer + " jti " + claims["jti"].get<std::string>()
                     : "sha256 " + Sha256Hex(idToken);
    // Includes the leeway so that SpendOnce remembers the token for as long as Verify would accept
    // it: exp 1000 gives 1030.
    v.expires = static_cast<int64_t>(claims["exp"].get<double>()) + kLeeway;
    return v;
}

// Call it with the result of Verify. Lookup and insertion are one emplace under the lock, so of
// two simultaneous requests with the same token only one succeeds.
bool IdentityProviders::SpendOnce(const Verified& verified, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t now = Now();
    // An entry goes only once its expiry lies before now. One with 1030 is still kept at 1030 and
    // dropped at 1031, when Verify refuses the token anyway.
    for (auto it = spent_.begin(); it != spent_.end();)
        it = it->second < now ? spent_.erase(it) : std::next(it);
    if (!spent_.emplace(verified.tokenKey, verified.expires).second) {
        *error = "id token already used";
        return false;
    }
    return true;
}

// The null cipher and password mean the PEM is written unencrypted, so whoever stores it must
// protect it. A failed key generation gives "".
std::string IdentityProviders::NewSigningKeyPem() {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (!key) return "";
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::string pem = BioText(bio);
    BIO_free(bio);
    EVP_PKEY_free(key);
    return pem;
}

// A given signingKeyPem replaces only the signing key; the header still names the development key,
// so Verify checks against that one and a token signed by another key fails. A subject without an
// identity still gets a token, just without email and name.
std::string IdentityProviders::IssueIdToken(const std::string& providerId,
                                            const std::string& subject, const nlohmann::json& extra,
                                            const std::string& signingKeyPem) {
    if (!DevProviderOn()) return "";
    const TestIdentity* identity = FindIdentity(providerId, subject);
    const int64_t now = Now();
    // The fresh jti keeps two tokens for the same subject apart even within one second; otherwise
    // SpendOnce could take the second for a repeat.
    nlohmann::json claims = {{"iss", DevIssuer(providerId)},
                             {"aud", kDevClientId},
                             {"sub", subject},
                             {"iat", now},
                             {"exp", now + kIdTokenSeconds},
                             {"jti", Secrets::RandomToken().substr(0, 22)}};
    if (identity) {
        claims["email"] = identity->email;
        claims["given_name"] = identity->name;
    }
    // Extras are applied last and replace standard claims of the same name. Token adds the nonce
    // and picture this way.
    if (extra.is_object())
        for (auto it = extra.begin(); it != extra.end(); ++it) claims[it.key()] = it.value();
    const DevSigningKey::Parts& key = devKey_.Get();
    return SignIdToken(claims, key.kid, signingKeyPem.empty() ? key.privatePem : signingKeyPem);
}

// Gives "" when the token cannot be created, the key is refused or encoding fails; Token turns
// that into a server error.
std::string IdentityProviders::SignIdToken(const nlohmann::json& claims, const std::string& kid,
                                           const std::string& privatePem) {
    jwt_t* jwt = nullptr;
    if (jwt_new(&jwt) != 0) return "";
    std::unique_ptr<jwt_t, void (*)(jwt_t*)> owner(jwt, jwt_free);
    jwt_add_header(jwt, "kid", kid.c_str());
    // Adding the claims as one JSON text keeps their types, so exp and iat stay numbers, as Verify
    // requires.
    jwt_add_grants_json(jwt, claims.dump().c_str());
    if (jwt_set_alg(jwt, JWT_ALG_RS256, reinterpret_cast<const unsigned char*>(privatePem.data()),
                    static_cast<int>(privatePem.size())) != 0)
        return "";
    char* text = jwt_encode_str(jwt);
    std::string token = text ? text : "";
    std::free(text);
    return token;
}

// Reads a private key but copies only its public modulus and exponent into the result. An
// unreadable PEM gives a JSON null.
nlohmann::json IdentityProviders::JwkOf(const std::string& privatePem, const std::string& kid) {
    BIO* bio = BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    if (!key) return nullptr;
    nlohmann::json jwk = {{"kty", "RSA"},
                          {"use", "sig"},
                          {"alg", "RS256"},
                          {"kid", kid},
                          {"n", BigNumber(key, OSSL_PKEY_PARAM_RSA_N)},
                          {"e", BigNumber(key, OSSL_PKEY_PARAM_RSA_E)}};
    EVP_PKEY_free(key);
    return jwk;
}

nlohmann::json IdentityProviders::Jwks() const {
    return {{"keys", nlohmann::json::array({devKey_.Get().jwk})}};
}

// Splits rest at its first slash only: "apple.com/token" gives provider "apple.com" and endpoint
// "token", while the discovery endpoint keeps its inner slash. For a POST, query must hold the
// form fields, since Token and UserInfo read them from it.
IdentityProviders::Page IdentityProviders::Handle(const std::string& method,
                                                  const std::string& rest,
                                                  const std::map<std::string, std::string>& query,
                                                  const std::string& bearer) {
    if (!DevProviderOn()) return Problem(404, "no development identity provider here");
    const size_t slash = rest.find('/');
    const std::string provider = rest.substr(0, slash);
    const std::string endpoint = slash == std::string::npos ? "" : rest.substr(slash + 1);
    if (provider != "facebook.com" && provider != "apple.com")
        return Problem(404, "no such identity provider");
    if (method == "GET" && endpoint == ".well-known/openid-configuration") {
        // Comes from the same function as the iss claim and the issuer Verify expects, so the
        // three agree.
        const std::string issuer = DevIssuer(provider);
        Page page;
        page.body =
            nlohmann::json(
                {{"issuer", issuer},
                 {"authorization_endpoint", issuer + "/authorize"},
                 {"token_endpoint", issuer + "/token"},
                 {"userinfo_endpoint", issuer + "/userinfo"},
                 {"jwks_uri", issuer + "/jwks"},
                 {"response_types_supported", {"code"}},
                 {"subject_types_supported", {"public"}},
                 {"id_token_signing_alg_values_supported", {"RS256"}},
                 {"code_challenge_methods_supported", {"S256"}},
                 {"grant_types_supported", {"authorization_code"}},
                 // A public client: PKCE proves it, no secret.
                 {"token_endpoint_auth_methods_supported", {"none"}},
                 {"scopes_supported", {"openid", "email", "profile"}},
                 {"claims_supported",
                  {"sub", "iss", "aud", "exp", "iat", "nonce", "email", "given_name", "picture"}}})
                .dump();
        return page;
    }
    if (method == "GET" && endpoint == "jwks") {
        Page page;
        page.body = Jwks().dump();
        return page;
    }
    // Both steps run the same checks, because the parameters of the second come back through the
    // browser and may have changed.
    if (method == "GET" && endpoint == "authorize") return Authorize(provider, query, false);
    if (method == "GET" && endpoint == "choose") return Authorize(provider, query, true);
    if (method == "POST" && endpoint == "token") return Token(provider, query);
    if (endpoint == "userinfo" && (method == "GET" || method == "POST")) {
        // The token may come in a POST's form instead of the header.
        const std::string token =
            bearer.empty() && method == "POST" ? Get(query, "access_token") : bearer;
        return UserInfo(provider, token);
    }
    return Problem(404, "no such endpoint");
}

// The first visit lists the provider's identities as links that repeat the request; following one
// comes back with chosen set and a subject, and is answered with a redirect carrying a code.
IdentityProviders::Page IdentityProviders::Authorize(const std::string& provider,
                                                     const std::map<std::string, std::string>& q,
                                                     bool chosen) {
    const std::string clientId = Get(q, "client_id"), redirect = Get(q, "redirect_uri"),
                      state = Get(q, "state"), nonce = Get(q, "nonce"),
                      challenge = Get(q, "code_challenge");
    // Until the client and its redirect are known good, nothing goes to the redirect.
    if (clientId != kDevClientId) return HtmlProblem(400, "unknown client");
    if (!IsLoopbackRedirect(redirect))
        return HtmlProblem(400, "the redirect must go to the loopback address");
    if (state.size() > 256) return HtmlProblem(400, "the state is too long");
    if (Get(q, "response_type") != "code")
        return RedirectError(redirect, state, "unsupported_response_type",
                             "only the code flow is served");
    // An S256 challenge is a 32-byte hash in unpadded base64url, which is always 43 characters.
    // Token could not match another length.
    if (Get(q, "code_challenge_method") != "S256" || challenge.size() != 43)
        return RedirectError(redirect, state, "invalid_request", "PKCE with S256 is required");
    if (state.empty() || nonce.empty() || nonce.size() > 256)
        return RedirectError(redirect, state, "invalid_request", "state and nonce are required");
    if (!chosen) {
        std::string list;
        int n = 0;
        for (const auto& identity : options_.identities) {
            if (identity.provider != provider) continue;
            std::string href = "/oidc/" + provider + "/choose?";
            for (const char* key : {"client_id", "redirect_uri", "response_type", "state", "nonce",
                                    "code_challenge", "code_challenge_method", "scope"})
                href += std::string(key) + "=" + CloudPath::Encode(Get(q, key), false) + "&";
            href += "subject=" + CloudPath::Encode(identity.subject, false);
            // The number counts only the identities listed for this provider, from 0. The link is
            // URL-encoded piece by piece first and HTML-escaped as a whole afterwards, which
            // covers the ampersands between its parameters.
            list += "<li><a id=\"identity-" + std::to_string(n++) + "\" href=\"" +
                    HtmlEscape(href) + "\">" + HtmlEscape(identity.name) + " &lt;" +
                    HtmlEscape(identity.email) + "&gt;</a></li>";
        }
        Page page;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>Twinsight " +
                    HtmlEscape(provider) +
                    " sign-in (development)</title></head><body><h1>Sign in with " +
                    HtmlEscape(provider) + "</h1><p>Development identities:</p><ul>" +
                    (list.empty() ? std::string("<li>none in the settings</li>") : list) +
                    "</ul></body></html>";
        return page;
    }
    const std::string subject = Get(q, "subject");
    if (!FindIdentity(provider, subject))
        return RedirectError(redirect, state, "access_denied", "no such identity");
    const std::string code = Secrets::RandomToken();
    {
        // Expired codes are swept out whenever a new one is issued, so abandoned sign-ins do not
        // pile up.
        std::lock_guard<std::mutex> lock(mutex_);
        const int64_t now = Now();
        for (auto it = codes_.begin(); it != codes_.end();)
            it = it->second.expire < now ? codes_.erase(it) : std::next(it);
        // Keeps what Token later compares or passes on: client, redirect and challenge must match,
        // and the nonce goes into the ID token.
        codes_[code] = {provider,  subject, clientId,          redirect,
                        challenge, nonce,   now + kCodeSeconds};
    }
    Page page;
    page.status = 302;
    page.contentType = "text/plain";
    page.location = redirect + "?code=" + CloudPath::Encode(code, false) +
                    "&state=" + CloudPath::Encode(state, false);
    return page;
}

// The redirect must already have passed IsLoopbackRedirect. The error code is appended without
// encoding, so it has to be a plain URL-safe word.
IdentityProviders::Page IdentityProviders::RedirectError(const std::string& redirect,
                                                         const std::string& state, const char* code,
                                                         const std::string& description) {
    Page page;
    page.status = 302;
    page.contentType = "text/plain";
    page.location =
        redirect + "?error=" + code + "&error_description=" + CloudPath::Encode(description, false);
    if (!state.empty()) page.location += "&state=" + CloudPath::Encode(state, false);
    return page;
}

IdentityProviders::Page IdentityProviders::Token(const std::string& provider,
                                                 const std::map<std::string, std::string>& form) {
    if (Get(form, "grant_type") != "authorization_code")
        return OAuthProblem(400, "unsupported_grant_type", "only authorization_code is granted");
    Code code;
    {
        // The code is copied and erased under one lock, so two simultaneous exchanges cannot both
        // get it.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = codes_.find(Get(form, "code"));
        if (it == codes_.end())
            return OAuthProblem(400, "invalid_grant", "the code is unknown or already used");
        code = it->second;
        codes_.erase(it);  // single use, whatever comes next
    }
    // A code issued under one provider's path cannot be exchanged under the other's. It still
    // counts during its expiry second.
    if (code.provider != provider || code.expire < Now())
        return OAuthProblem(400, "invalid_grant", "the code has expired");
    if (Get(form, "client_id") != code.clientId || Get(form, "redirect_uri") != code.redirectUri)
        return OAuthProblem(400, "invalid_grant",
                            "the client or redirect differs from the authorization's");
    const std::string verifier = Get(form, "code_verifier");
    // Hashing the verifier must reproduce the challenge from Authorize, which ties the exchange to
    // the app that began the sign-in.
    if (verifier.size() < 43 || verifier.size() > 128 || S256(verifier) != code.challenge)
        return OAuthProblem(400, "invalid_grant", "the code verifier does not match");
    const TestIdentity* identity = FindIdentity(provider, code.subject);
    nlohmann::json extra = {{"nonce", code.nonce}};
    if (identity && !identity->picture.empty()) {
        std::string url = identity->picture;
        // Guards the base URL. The lock ends with this block, before IssueIdToken, which locks the
        // same mutex through DevIssuer and would otherwise deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        if (url.find("://") == std::string::npos)
            url = baseUrl_ + "/storage/o/" + CloudPath::Encode(url, true);
        extra["picture"] = url;
    }
    const std::string idToken = IssueIdToken(provider, code.subject, extra);
    if (idToken.empty())
        return OAuthProblem(500, "server_error", "the id token could not be signed");
    const std::string access = Secrets::RandomToken();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the hash of the access token is kept, and UserInfo hashes what it receives to look
        // it up. The 3600 seconds must agree with expires_in below.
        access_[Secrets::HashToken(access)] = {provider, code.subject, Now() + 3600};
    }
    Page page;
    page.body = nlohmann::json({{"id_token", idToken},
                                {"access_token", access},
                                {"token_type", "Bearer"},
                                {"expires_in", 3600}})
                    .dump();
    return page;
}

// Unknown, expired and wrong-provider tokens, and identities that no longer exist, all get the
// same answer, so the caller cannot tell which it was.
IdentityProviders::Page IdentityProviders::UserInfo(const std::string& provider,
                                                    const std::string& bearer) {
    Access access;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = access_.find(Secrets::HashToken(bearer));
        if (bearer.empty() || it == access_.end() || it->second.expire < Now())
            return InvalidToken();
        access = it->second;
    }
    const TestIdentity* identity = FindIdentity(provider, access.subject);
    if (access.provider != provider || !identity) return InvalidToken();
    std::string url = identity->picture;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A picture without a scheme is an object in this server's own storage and gets a full
        // address. An empty one stays empty and is reported below as a silhouette.
        if (!url.empty() && url.find("://") == std::string::npos)
            url = baseUrl_ + "/storage/o/" + CloudPath::Encode(url, true);
    }
    Page page;
    page.body =
        nlohmann::json({{"sub", identity->subject},
                        {"id", identity->subject},
                        {"first_name", identity->name},
                        {"email", identity->email},
                        {"picture", {{"data", {{"is_silhouette", url.empty()}, {"url", url}}}}}})
            .dump();
    return page;
}

}  // namespace twinsight::cloud
