#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/AuthCredential.h"
#include "platform/cloud/AuthUser.h"
#include "platform/cloud/CloudResult.h"

namespace twinsight {

// The account service: who is signed in, and the calls that sign in, create
// an account, use or link a provider credential, sign out and delete. A
// successful sign-in sets the id token on the cloud connection, so every
// later database, storage and function call runs as that account.
//
// Completions run on the UI thread. Failures reported by the service carry
// its numeric codes in CloudResult::code with kind Account (1 general,
// 10 credential already in use, 14 user not found); a link refused because
// the credential belongs to another account has kind AccountLink and code 10.
// Transport failures have their own kinds and codes.
class Auth : public std::enable_shared_from_this<Auth> {
  public:
    using Completion = std::function<void(const CloudResult&)>;
    using AuthCompletion =
        std::function<void(const CloudResult&, const std::optional<AuthUser>& user)>;
    static constexpr const char* kPasswordProviderId = "password";

    virtual ~Auth() = default;

    static std::shared_ptr<Auth> DefaultInstance();
    static void SetDefaultInstance(std::shared_ptr<Auth> auth);

    // The signed-in account; none when signed out.
    virtual std::optional<AuthUser> CurrentUser() const = 0;
    bool IsSignedIn() const { return CurrentUser().has_value(); }

    virtual void SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                            AuthCompletion done) = 0;
    virtual void CreateUserWithEmailAndPassword(const std::string& email,
                                                const std::string& password,
                                                AuthCompletion done) = 0;
    virtual void SignInWithCredential(const AuthCredential& credential, AuthCompletion done) = 0;
    // Links the credential to the signed-in account and answers the account
    // with its new provider list (the sign-in data).
    virtual void LinkWithCredential(const AuthCredential& credential, AuthCompletion done) = 0;
    // Forgets the account at once (no call to the cloud).
    virtual void SignOut() = 0;
    // Deletes the signed-in account; on success the client is signed out.
    virtual void DeleteUser(Completion done) = 0;
    // Signs in again with the session kept from an earlier run, when there is
    // one; `done` reports whether an account is signed in afterwards
    // (failure code 14 when there was no session to restore).
    virtual void RestoreSession(AuthCompletion done) = 0;
};

}  // namespace twinsight
