#pragma once

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "AttemptLimiter.h"
#include "CloudServer.h"
#include "HashBudget.h"
#include "TreeStore.h"
#include "WriteQueue.h"

namespace twinsight::cloud {

// The answer of an account call: the HTTP status and the JSON body.
struct AuthAnswer {
    int status = 200;
    nlohmann::json body;
};

// The account service: e-mail accounts (argon2id password hashes), accounts
// reached through a social or Apple credential (checked against the test
// identities), linking, deletion and the tokens that every other call
// carries. Accounts live in the store's internal instance "_auth"; tokens are
// random, expire, and are kept only as hashes, so neither the store nor the
// log ever holds one in the clear.
//
// Failure codes in answers: 1 general, 10 credential already in use, 14 user not found.
class Accounts {
  public:
    static constexpr const char* kInstance = "_auth";

    Accounts(TreeStore& store, WriteQueue& writes, const CloudServerOptions& options);

    // `address` is the caller's: sign-up and sign-in are limited per address,
    // and failed sign-ins per account (answered 429 with "retryAfter" seconds).
    AuthAnswer SignUp(const nlohmann::json& body, const std::string& address);
    AuthAnswer SignInWithPassword(const nlohmann::json& body, const std::string& address);
    AuthAnswer SignInWithCredential(const nlohmann::json& body);
    AuthAnswer Link(const std::string& uid, const nlohmann::json& body);
    AuthAnswer Delete(const std::string& uid);
    AuthAnswer Refresh(const nlohmann::json& body);
    AuthAnswer Describe(const std::string& uid);

    // The 429 answer when address (or account, an e-mail address, when not
    // empty) has used its attempts; otherwise counts one attempt of address.
    std::optional<AuthAnswer> Throttled(const std::string& address, const std::string& account);

    // The test identity whose social access or identity token this is.
    std::optional<TestIdentity> IdentityForToken(const std::string& token) const;

    // Removes tokens whose time is up (from the store and the cache).
    void PurgeExpired();
    // Drops cached tokens that these committed writes removed (a sign-out or
    // deletion on another process of a shared store).
    void Forget(const std::vector<TreeWrite>& writes);

    // The user id an id token belongs to; nullopt when the token is unknown,
    // expired or its account is gone, or when the store could not be asked
    // (then *storeFailed, when given, is set: the token may well be good).
    std::optional<std::string> UserForToken(const std::string& token, bool* storeFailed = nullptr);

  private:
    struct TokenInfo {
        std::string uid;
        int64_t expire = 0;
        bool refresh = false;
    };
    int64_t Now() const;
    static AuthAnswer Failure(int code, const std::string& message, int status = 400);
    std::optional<TokenInfo> LookupToken(const std::string& token, bool* storeFailed = nullptr);
    // Adds the writes that create an id and a refresh token for uid and fills
    // the answer's token members.
    void IssueTokens(const std::string& uid, TreeRequest& request, nlohmann::json& answer,
                     std::vector<std::pair<std::string, TokenInfo>>& issued);
    AuthAnswer Commit(TreeRequest request, nlohmann::json answer,
                      const std::vector<std::pair<std::string, TokenInfo>>& issued);
    AuthAnswer SignedIn(const std::string& uid);
    nlohmann::json AccountBody(const std::string& uid, const nlohmann::json& account) const;
    // The identity behind a credential body, or a failure answer.
    std::optional<TestIdentity> ResolveCredential(const nlohmann::json& body,
                                                  AuthAnswer* failure) const;
    std::optional<nlohmann::json> ReadAuth(const TreePath& path);

    TreeStore& store_;
    WriteQueue& writes_;
    const CloudServerOptions& options_;
    std::mutex cacheMutex_;
    std::unordered_map<std::string, TokenInfo> cache_;  // token hash -> info
    HashBudget hashBudget_;
    AttemptLimiter perAddress_;  // every sign-up and sign-in
    AttemptLimiter perAccount_;  // failed sign-ins
};

}  // namespace twinsight::cloud
