/*
 * Signs users up and in, by password or by provider identity, and issues, checks and removes their
 * tokens. Accounts, the e-mail and identity indexes and the tokens live in one tree database: each
 * change is gathered in a TreeRequest, so that related nodes change together, and goes through the
 * write queue with conditions that catch a concurrent change. Most sign-in paths end in SignedIn,
 * which adds a token pair through IssueTokens and stores it through Commit. Tokens are stored and
 * cached by hash only, and cacheMutex_ guards the cache, which is updated after the store has
 * accepted a change.
 */
#include "Accounts.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>

#include "Secrets.h"
#include "platform/Clock.h"
#include "platform/services/TreeKeys.h"

namespace twinsight::cloud {

namespace {

// Account ids look like the hosted service's: 28 letters and digits.
std::string RandomUid() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string uid;
    // The bound 62 is the number of letters and digits in kChars (26 + 26 + 10), leaving out the
    // closing null. It has to change along with the string.
    for (int i = 0; i < 28; ++i) uid += kChars[randombytes_uniform(62)];
    return uid;
}

std::string Lower(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A missing key and a value of another type both give an empty string, so callers need only one
// test for absent input.
std::string Text(const nlohmann::json& body, const char* key) {
    auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// sodium_memcmp takes the same time wherever the first difference lies. It reads a.size() bytes
// from both sides, so the sizes must be compared first.
bool SameSecret(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

TreePath P(std::initializer_list<std::string> keys) {
    return TreePath(std::vector<std::string>(keys));
}

}  // namespace

// The budget is told the memory of one hash at the interactive limit, which must stay the limit
// that SignUp hashes with. Both attempt counters use the same time window.
Accounts::Accounts(TreeStore& store, WriteQueue& writes, const CloudServerOptions& options)
    : store_(store),
      writes_(writes),
      options_(options),
      hashBudget_(options.hashMemoryBudgetBytes, crypto_pwhash_MEMLIMIT_INTERACTIVE),
      perAddress_(options.authAttemptsPerAddress, options.authWindowSeconds),
      perAccount_(options.authFailuresPerAccount, options.authWindowSeconds) {}

// Returns a refusal with the longer of the two waits, or nothing if the attempt may go on. With 0
// s left for the address and 40 s for the account, the answer is 429 with retryAfter 40. The
// account counter is only read here; SignInWithPassword raises it after a wrong password.
std::optional<AuthAnswer> Accounts::Throttled(const std::string& address,
                                              const std::string& account) {
    int64_t now = Now();
    int64_t wait = perAddress_.RetryAfter(address, now);
    if (!account.empty()) wait = std::max(wait, perAccount_.RetryAfter(account, now));
    if (wait > 0) {
        AuthAnswer answer = Failure(
            1, "too many sign-in attempts; try again in " + std::to_string(wait) + " s", 429);
        answer.body["retryAfter"] = wait;
        return answer;
    }
    // Reached only by attempts that are let through, so a refused one doesn't add to the address
    // count.
    perAddress_.Count(address, now);
    return std::nullopt;
}

int64_t Accounts::Now() const {
    return static_cast<int64_t>(std::floor(options_.clock->UnixSeconds()));
}

AuthAnswer Accounts::Failure(int code, const std::string& message, int status) {
    return AuthAnswer{status, {{"error", message}, {"code", code}}};
}

// No value means that the store failed, while a JSON null means that nothing is stored at the
// path. Callers must keep the two apart, or a failed read would look like a free e-mail address or
// an unknown user.
std::optional<nlohmann::json> Accounts::ReadAuth(const TreePath& path) {
    std::string error;
    return store_.Read(kInstance, path, &error);
}

// Only extends request, answer and issued; the tokens don't work until Commit has applied the
// request. The plain tokens go into the answer alone, so they can't be read back later. With a
// lifetime of 3600 s and a current time of 1000, the id token expires at 4600 and expiresIn is
// 3600.
void Accounts::IssueTokens(const std::string& uid, TreeRequest& request, nlohmann::json& answer,
                           std::vector<std::pair<std::string, TokenInfo>>& issued) {
    int64_t now = Now();
    std::string idToken = Secrets::RandomToken();
    std::string refreshToken = Secrets::RandomToken();
    TokenInfo idInfo{uid, now + options_.tokenLifetimeSeconds, false};
    TokenInfo refreshInfo{uid, now + options_.refreshLifetimeSeconds, true};
    for (auto& [token, info] : {std::pair{idToken, idInfo}, std::pair{refreshToken, refreshInfo}}) {
        std::string hash = Secrets::HashToken(token);
        request.writes.push_back(
            {TreeWrite::Kind::Set,
             kInstance,
             P({"tokens", hash}),
             {{"uid", uid}, {"expire", info.expire}, {"refresh", info.refresh}}});
        // This second entry under the account lets Delete find all tokens of a user without
        // searching the whole tokens node.
        request.writes.push_back(
            {TreeWrite::Kind::Set, kInstance, P({"accounts", uid, "tokens", hash}), true});
        issued.emplace_back(hash, info);
    }
    answer["idToken"] = idToken;
    answer["refreshToken"] = refreshToken;
    answer["expiresIn"] = options_.tokenLifetimeSeconds;
}

// Applies the request and only then caches the new tokens, so a refused request leaves no working
// token in the cache. A failed condition asks the caller to try again; other store errors give
// 500.
AuthAnswer Accounts::Commit(TreeRequest request, nlohmann::json answer,
                            const std::vector<std::pair<std::string, TokenInfo>>& issued) {
    TreeOutcome outcome = writes_.Apply(std::move(request));
    if (!outcome.applied) {
        if (outcome.conditionFailed) return Failure(1, "account changed meanwhile; try again");
        return Failure(1, "account store failed: " + outcome.error, 500);
    }
    std::lock_guard<std::mutex> lock(cacheMutex_);
    for (const auto& [hash, info] : issued) cache_[hash] = info;
    return AuthAnswer{200, std::move(answer)};
}

// Picks the fields that may go to the client; the password hash, the token hashes and the creation
// time stay out.
nlohmann::json Accounts::AccountBody(const std::string& uid, const nlohmann::json& account) const {
    nlohmann::json providers = nlohmann::json::array();
    if (account.contains("passwordHash")) providers.push_back("password");
    if (account.contains("providers") && account["providers"].is_object())
        for (auto it = account["providers"].begin(); it != account["providers"].end(); ++it)
            if (it.value().is_object()) providers.push_back(Text(it.value(), "provider"));
    return {{"localId", uid}, {"email", Text(account, "email")}, {"providers", providers}};
}

AuthAnswer Accounts::SignedIn(const std::string& uid) {
    auto account = ReadAuth(P({"accounts", uid}));
    if (!account) return Failure(1, "account store failed", 500);
    if (!account->is_object()) return Failure(14, "user not found");
    TreeRequest request;
    // The account may be deleted between the read above and the commit. Without this condition the
    // token writes would then recreate part of its node.
    request.conditions.push_back({kInstance, P({"accounts", uid}), true});
    nlohmann::json answer = AccountBody(uid, *account);
    std::vector<std::pair<std::string, TokenInfo>> issued;
    IssueTokens(uid, request, answer, issued);
    return Commit(std::move(request), std::move(answer), issued);
}

AuthAnswer Accounts::SignUp(const nlohmann::json& body, const std::string& address) {
    std::string email = Lower(Text(body, "email"));
    std::string password = Text(body, "password");
    // Comes before the input checks, so malformed sign-ups count against the address too.
    if (auto refused = Throttled(address, email)) return *refused;
    if (email.empty() || email.find('@') == std::string::npos || email.size() > 254)
        return Failure(1, "invalid e-mail address");
    if (password.size() < 6 || password.size() > 4096)
        return Failure(1, "password needs at least 6 characters");
    // SignInWithPassword and Delete build the same key from the lower-cased address. A change here
    // must be made there as well, or existing accounts can't be found.
    std::string emailKey = Secrets::Hex(email);
    auto existing = ReadAuth(P({"emails", emailKey}));
    if (!existing) return Failure(1, "account store failed", 500);
    // This early test spares the costly hash for a taken address; the condition on the write below
    // is what settles a race.
    if (!existing->is_null()) return Failure(1, "e-mail address already in use");

    char hash[crypto_pwhash_STRBYTES];
    int rc;
    {
        // The share lives only for this block, so its memory is given back before the store is
        // written.
        HashBudget::Share share(hashBudget_);
        // The resulting string holds the salt and the limits along with the hash, so checking a
        // password later needs nothing else stored.
        rc = crypto_pwhash_str(hash, password.c_str(), password.size(),
                               crypto_pwhash_OPSLIMIT_INTERACTIVE,
                               crypto_pwhash_MEMLIMIT_INTERACTIVE);
    }
    if (rc != 0) return Failure(1, "out of memory while hashing", 500);

    std::string uid = RandomUid();
    nlohmann::json account = {
        {"email", email}, {"passwordHash", std::string(hash)}, {"created", Now()}};
    TreeRequest request;
    // Two sign-ups for one address can both pass the read above. The one applied second fails here
    // and writes nothing, neither account nor tokens.
    request.conditions.push_back({kInstance, P({"emails", emailKey}), false});
    request.writes.push_back({TreeWrite::Kind::Set, kInstance, P({"accounts", uid}), account});
    request.writes.push_back({TreeWrite::Kind::Set, kInstance, P({"emails", emailKey}), uid});
    nlohmann::json answer = AccountBody(uid, account);
    std::vector<std::pair<std::string, TokenInfo>> issued;
    IssueTokens(uid, request, answer, issued);
    AuthAnswer result = Commit(std::move(request), std::move(answer), issued);
    // The free e-mail key is the only condition in this request, so Commit's general message can
    // be replaced by the real cause. A store failure with status 500 passes through unchanged.
    if (result.status != 200 && result.body.value("code", 0) == 1 && result.status == 400)
        return Failure(1, "e-mail address already in use");
    return result;
}

AuthAnswer Accounts::SignInWithPassword(const nlohmann::json& body, const std::string& address) {
    std::string email = Lower(Text(body, "email"));
    std::string password = Text(body, "password");
    if (email.empty() || password.empty()) return Failure(1, "e-mail and password are required");
    if (auto refused = Throttled(address, email)) return *refused;
    auto uid = ReadAuth(P({"emails", Secrets::Hex(email)}));
    if (!uid) return Failure(1, "account store failed", 500);
    if (!uid->is_string()) return Failure(14, "user not found");
    auto account = ReadAuth(P({"accounts", uid->get<std::string>()}));
    if (!account) return Failure(1, "account store failed", 500);
    std::string hash = account->is_object() ? Text(*account, "passwordHash") : std::string();
    // Covers both an index entry whose account is gone and an account that has no password.
    if (hash.empty()) return Failure(14, "user not found");
    int rc;
    {
        // A check costs the memory of a hash.
        HashBudget::Share share(hashBudget_);
        rc = crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size());
    }
    if (rc != 0) {
        // Only wrong passwords count against the account, while Throttled has already counted the
        // attempt against the address.
        perAccount_.Count(email, Now());
        return Failure(1, "wrong password");
    }
    // A correct password wipes earlier failures, so occasional typing errors don't add up to a
    // block.
    perAccount_.Clear(email);
    return SignedIn(uid->get<std::string>());
}

// Returns the identity behind a credential, or nothing with *failure filled in. A token in three
// parts goes to the configured identity providers, and if refused there it is not tried against
// the identities in the options. Other tokens, or all tokens when no providers are configured, are
// looked up in that list.
std::optional<TestIdentity> Accounts::ResolveCredential(const nlohmann::json& body,
                                                        AuthAnswer* failure) const {
    std::string provider = Text(body, "providerId");
    // An OpenID Connect id token (three dot-separated parts) is verified
    // against its provider before anything else is believed.
    const std::string idToken = Text(body, "idToken");
    if (std::count(idToken.begin(), idToken.end(), '.') == 2 && options_.identityProviders) {
        std::string why;
        auto verified =
            options_.identityProviders->Verify(provider, idToken, Text(body, "rawNonce"), &why);
        // Accepted once only: a captured token is no way back in.
        if (!verified || !options_.identityProviders->SpendOnce(*verified, &why)) {
            if (options_.logSink) options_.logSink("auth: id token refused: " + why);
            *failure = Failure(1, "invalid credential: " + why);
            return std::nullopt;
        }
        return TestIdentity{
            provider, "", verified->subject, verified->name, verified->email, verified->picture};
    }
    // Apple's credential arrives as an id token, Facebook's as an access token.
    std::string token = provider == "apple.com" ? Text(body, "idToken") : Text(body, "accessToken");
    if (provider != "facebook.com" && provider != "apple.com") {
        *failure = Failure(1, "unknown provider");
        return std::nullopt;
    }
    if (token.empty()) {
        *failure = Failure(1, "credential without token");
        return std::nullopt;
    }
    for (const auto& identity : options_.identities)
        if (identity.provider == provider && SameSecret(identity.token, token)) return identity;
    *failure = Failure(1, "invalid credential");
    return std::nullopt;
}

std::optional<TestIdentity> Accounts::IdentityForToken(const std::string& token) const {
    // Stops an empty token from matching an identity that is configured without one.
    if (token.empty()) return std::nullopt;
    for (const auto& identity : options_.identities)
        if (SameSecret(identity.token, token)) return identity;
    return std::nullopt;
}

AuthAnswer Accounts::SignInWithCredential(const nlohmann::json& body) {
    AuthAnswer failure;
    auto identity = ResolveCredential(body, &failure);
    if (!identity) return failure;
    // An identity is known by provider and subject alone. Its e-mail address plays no part, so a
    // password account with the same address is not joined to it; that takes a call to Link.
    TreePath link =
        P({"identities", Secrets::Hex(identity->provider), Secrets::Hex(identity->subject)});
    auto uid = ReadAuth(link);
    if (!uid) return Failure(1, "account store failed", 500);
    if (uid->is_string()) return SignedIn(uid->get<std::string>());
    // First sign-in with this identity: it gets an account of its own.
    std::string newUid = RandomUid();
    // The entry under providers has the same hex key as the link above, and Delete relies on this
    // to find the link again.
    nlohmann::json account = {
        {"email", identity->email},
        {"created", Now()},
        {"providers",
         {{Secrets::Hex(identity->provider),
           {{"provider", identity->provider}, {"subject", identity->subject}}}}}};
    TreeRequest request;
    // If two first sign-ins with one identity run at once, only one creates an account; the other
    // is told to try again instead of leaving a second account behind.
    request.conditions.push_back({kInstance, link, false});
    request.writes.push_back({TreeWrite::Kind::Set, kInstance, P({"accounts", newUid}), account});
    request.writes.push_back({TreeWrite::Kind::Set, kInstance, link, newUid});
    nlohmann::json answer = AccountBody(newUid, account);
    std::vector<std::pair<std::string, TokenInfo>> issued;
    IssueTokens(newUid, request, answer, issued);
    return Commit(std::move(request), std::move(answer), issued);
}

// An identity owned by another account is refused, and a free one is attached. One that already
// belongs to this account needs no write, so the call just issues new tokens.
AuthAnswer Accounts::Link(const std::string& uid, const nlohmann::json& body) {
    AuthAnswer failure;
    auto identity = ResolveCredential(body, &failure);
    if (!identity) return failure;
    auto account = ReadAuth(P({"accounts", uid}));
    if (!account) return Failure(1, "account store failed", 500);
    if (!account->is_object()) return Failure(14, "user not found");
    TreePath link =
        P({"identities", Secrets::Hex(identity->provider), Secrets::Hex(identity->subject)});
    auto owner = ReadAuth(link);
    if (!owner) return Failure(1, "account store failed", 500);
    if (owner->is_string() && owner->get<std::string>() != uid)
        return Failure(10, "credential already in use by another account");
    if (owner->is_null()) {
        // An account holds one identity per provider, since the provider is the key; without this
        // test a second one would overwrite the first and leave its link behind.
        nlohmann::json current =
            TreeJson::At(*account, P({"providers", Secrets::Hex(identity->provider)}));
        if (current.is_object())
            return Failure(1, "another " + identity->provider + " identity is already linked");
        nlohmann::json entry = {{"provider", identity->provider}, {"subject", identity->subject}};
        TreeRequest request;
        request.conditions.push_back({kInstance, link, false});
        request.conditions.push_back({kInstance, P({"accounts", uid}), true});
        request.writes.push_back({TreeWrite::Kind::Set, kInstance, link, uid});
        request.writes.push_back(
            {TreeWrite::Kind::Set, kInstance,
             P({"accounts", uid, "providers", Secrets::Hex(identity->provider)}), entry});
        TreeOutcome outcome = writes_.Apply(std::move(request));
        if (!outcome.applied)
            return outcome.conditionFailed
                       ? Failure(10, "credential already in use by another account")
                       : Failure(1, "account store failed: " + outcome.error, 500);
    }
    // The link is already stored at this point. If issuing tokens fails, a repeated call finds the
    // identity owned by this uid and goes straight to this step.
    return SignedIn(uid);
}

// Removes the account and all nodes that refer to it in one request, so no index entry or token is
// left pointing at a missing account. Writing null removes a node.
AuthAnswer Accounts::Delete(const std::string& uid) {
    auto account = ReadAuth(P({"accounts", uid}));
    if (!account) return Failure(1, "account store failed", 500);
    if (!account->is_object()) return Failure(14, "user not found");
    TreeRequest request;
    request.writes.push_back({TreeWrite::Kind::Set, kInstance, P({"accounts", uid}), nullptr});
    std::string email = Text(*account, "email");
    // Only password accounts enter their address in the e-mail index. An account from a provider
    // may carry an address that another account has registered, and removing that entry would lock
    // the other user out.
    if (account->contains("passwordHash") && !email.empty())
        request.writes.push_back(
            {TreeWrite::Kind::Set, kInstance, P({"emails", Secrets::Hex(email)}), nullptr});
    nlohmann::json providers = TreeJson::At(*account, P({"providers"}));
    if (providers.is_object())
        for (auto it = providers.begin(); it != providers.end(); ++it)
            if (it.value().is_object())
                request.writes.push_back(
                    {TreeWrite::Kind::Set, kInstance,
                     P({"identities", it.key(), Secrets::Hex(Text(it.value(), "subject"))}),
                     nullptr});
    std::vector<std::string> hashes;
    nlohmann::json tokens = TreeJson::At(*account, P({"tokens"}));
    if (tokens.is_object())
        for (auto it = tokens.begin(); it != tokens.end(); ++it) {
            hashes.push_back(it.key());
            request.writes.push_back(
                {TreeWrite::Kind::Set, kInstance, P({"tokens", it.key()}), nullptr});
        }
    TreeOutcome outcome = writes_.Apply(std::move(request));
    if (!outcome.applied) return Failure(1, "account store failed: " + outcome.error, 500);
    // The cache is cleared after the store. Done earlier, a lookup could load the tokens again
    // before they were removed.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    for (const auto& h : hashes) cache_.erase(h);
    return AuthAnswer{200, {{"localId", uid}, {"deleted", true}}};
}

AuthAnswer Accounts::Refresh(const nlohmann::json& body) {
    std::string token = Text(body, "refreshToken");
    auto info = token.empty() ? std::nullopt : LookupToken(token);
    // An id token is refused here, just as UserForToken refuses a refresh token, so neither can
    // stand in for the other.
    if (!info || !info->refresh) return Failure(1, "invalid or expired refresh token", 401);
    return SignedIn(info->uid);
}

AuthAnswer Accounts::Describe(const std::string& uid) {
    auto account = ReadAuth(P({"accounts", uid}));
    if (!account) return Failure(1, "account store failed", 500);
    if (!account->is_object()) return Failure(14, "user not found");
    return AuthAnswer{200, AccountBody(uid, *account)};
}

// Looks in the cache first and then in the store, without holding the lock during the store read.
// Unknown, expired and unreadable tokens all give no value; storeFailed marks the last case. It is
// only ever set to true, so the caller must start it at false.
std::optional<Accounts::TokenInfo> Accounts::LookupToken(const std::string& token,
                                                         bool* storeFailed) {
    std::string hash = Secrets::HashToken(token);
    std::optional<TokenInfo> info;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto it = cache_.find(hash);
        if (it != cache_.end()) info = it->second;
    }
    if (!info) {
        auto stored = ReadAuth(P({"tokens", hash}));
        if (!stored && storeFailed) *storeFailed = true;
        if (!stored || !stored->is_object()) return std::nullopt;
        info = TokenInfo{Text(*stored, "uid"), stored->value("expire", int64_t{0}),
                         stored->value("refresh", false)};
        std::lock_guard<std::mutex> lock(cacheMutex_);
        cache_[hash] = *info;
    }
    // Expiry is tested on every call, as cached entries may have run out since they were loaded. A
    // token with expire 1000 is already invalid at time 1000, the same limit PurgeExpired uses.
    if (info->expire <= Now() || info->uid.empty()) return std::nullopt;
    return info;
}

void Accounts::PurgeExpired() {
    auto tokens = ReadAuth(P({"tokens"}));
    if (!tokens || !tokens->is_object()) return;
    int64_t now = Now();
    TreeRequest request;
    std::vector<std::string> gone;
    for (auto it = tokens->begin(); it != tokens->end(); ++it) {
        // Entries that are not objects or have no expire value are removed along with the expired
        // ones.
        if (it.value().is_object() && it.value().value("expire", int64_t{0}) > now) continue;
        gone.push_back(it.key());
        request.writes.push_back(
            {TreeWrite::Kind::Set, kInstance, P({"tokens", it.key()}), nullptr});
        std::string uid = it.value().is_object() ? Text(it.value(), "uid") : std::string();
        // The uid comes from stored data and must be a valid key before a path is built from it.
        // If it isn't, only the token node is removed.
        if (TreeKeys::IsValid(uid))
            request.writes.push_back({TreeWrite::Kind::Set, kInstance,
                                      P({"accounts", uid, "tokens", it.key()}), nullptr});
    }
    // If the write fails, the cache is left as it is and the next call finds the same tokens
    // again.
    if (gone.empty() || !writes_.Apply(std::move(request)).applied) return;
    std::lock_guard<std::mutex> lock(cacheMutex_);
    for (const auto& h : gone) cache_.erase(h);
}

// Drops cached tokens for writes that set tokens/<hash> to null; other writes are ignored. The
// size test comes before the keys are indexed, and the second key is the hash that the cache uses.
void Accounts::Forget(const std::vector<TreeWrite>& writes) {
    for (const TreeWrite& w : writes) {
        if (w.instance != kInstance || w.path.Size() != 2 || w.path.Keys()[0] != "tokens" ||
            !w.value.is_null())
            continue;
        std::lock_guard<std::mutex> lock(cacheMutex_);
        cache_.erase(w.path.Keys()[1]);
    }
}

std::optional<std::string> Accounts::UserForToken(const std::string& token, bool* storeFailed) {
    auto info = LookupToken(token, storeFailed);
    // A refresh token gives no user here; it serves only to get new tokens through Refresh.
    if (!info || info->refresh) return std::nullopt;
    return info->uid;
}

}  // namespace twinsight::cloud
