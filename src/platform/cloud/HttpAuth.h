#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudHttp.h"

namespace twinsight {

// The account service of twinsight-cloud ("/auth/..."). A successful call
// answers an id token, a refresh token, the user id and the linked providers;
// the id token goes onto the connection (and so into the Authorization
// header of every later call), nowhere else.
//
// With a session file, the refresh token is kept in it (readable by the
// owner only) so the next run can sign in again with RestoreSession; signing
// out or deleting the account removes it. A session file that cannot be
// read or holds no session is logged and set aside; nobody is signed in.
class HttpAuth : public Auth {
  public:
    explicit HttpAuth(std::shared_ptr<CloudConnection> connection,
                      std::filesystem::path sessionFile = {});
    ~HttpAuth() override;

    std::optional<AuthUser> CurrentUser() const override { return user_; }
    void SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                    AuthCompletion done) override;
    void CreateUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                        AuthCompletion done) override;
    void SignInWithCredential(const AuthCredential& credential, AuthCompletion done) override;
    void LinkWithCredential(const AuthCredential& credential, AuthCompletion done) override;
    void SignOut() override;
    void DeleteUser(Completion done) override;
    void RestoreSession(AuthCompletion done) override;
    // The same, waiting at most `timeoutSeconds` on the calling thread, so a
    // kept session is signed in before the first scene asks who is. Returns
    // the outcome (failure code 14 when there is no session).
    CloudResult RestoreSessionNow(double timeoutSeconds);

    void SetSessionFile(std::filesystem::path file) { sessionFile_ = std::move(file); }
    // The email of the account whose session the file keeps ("" when there
    // is none, or it was kept without one).
    std::string KeptSessionEmail() const;
    void CancelAll() { http_->CancelAll(); }

    // The result for an answer of the account service: success, or a failure
    // whose code is the service's ("code" member, 1 when missing); a failed
    // link with code 10 is an AccountLink failure. Transport failures pass.
    static CloudResult AccountResult(const CloudHttpAnswer& answer, bool isLink);

    // Exchanges the refresh token for a new id token; `done(true)` when one
    // was set. Calls made while one runs wait for it.
    void RefreshToken(std::function<void(bool)> done);

  private:
    void Call(const std::string& call, const nlohmann::json& body, bool isLink, AuthCompletion done,
              bool mayRefresh = false);
    void Accept(const nlohmann::json& answer);
    void SaveSession() const;
    // The kept session's object, with a refresh token; an empty object when
    // there is none (a damaged file is set aside).
    nlohmann::json KeptSession() const;
    std::string SessionRefreshToken() const;
    // The outcome of a refresh answer; a refused session is forgotten.
    CloudResult TakeRestored(const CloudHttpAnswer& answer);
    void ClearSession() const;

    std::shared_ptr<CloudHttp> http_;
    std::filesystem::path sessionFile_;
    std::optional<AuthUser> user_;
    std::string refreshToken_;
    // Bumped by SignOut, so an answer to a call made before it is not applied.
    uint64_t generation_ = 0;
    std::vector<std::function<void(bool)>> refreshWaiters_;
};

}  // namespace twinsight
