#include "platform/cloud/HttpAuth.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Dispatcher.h"
#include "platform/services/AtomicFile.h"

namespace twinsight {

namespace {

// Empty credential fields are left out of the body, so a credential with just an id token sends
// "providerId" and "idToken".
nlohmann::json CredentialBody(const AuthCredential& credential) {
    nlohmann::json body = {{"providerId", credential.providerId}};
    if (!credential.accessToken.empty()) body["accessToken"] = credential.accessToken;
    if (!credential.idToken.empty()) body["idToken"] = credential.idToken;
    if (!credential.rawNonce.empty()) body["rawNonce"] = credential.rawNonce;
    return body;
}

// An answer names an account only when "localId" is a non-empty string. The email and providers
// are optional, and entries of another type are skipped because get<std::string>() would throw on
// them.
std::optional<AuthUser> UserFrom(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("localId") || !answer["localId"].is_string())
        return std::nullopt;
    AuthUser user;
    user.userId = answer["localId"].get<std::string>();
    if (user.userId.empty()) return std::nullopt;
    if (answer.contains("email") && answer["email"].is_string())
        user.email = answer["email"].get<std::string>();
    if (answer.contains("providers") && answer["providers"].is_array())
        for (const auto& p : answer["providers"])
            if (p.is_string()) user.providers.push_back(p.get<std::string>());
    return user;
}

}  // namespace

HttpAuth::HttpAuth(std::shared_ptr<CloudConnection> connection, std::filesystem::path sessionFile)
    : http_(CloudHttp::Create(std::move(connection))), sessionFile_(std::move(sessionFile)) {}

HttpAuth::~HttpAuth() {
    http_->CancelAll();
}

CloudResult HttpAuth::AccountResult(const CloudHttpAnswer& answer, bool isLink) {
    // Status 0 means no answer came from the service, so there is no code to read and the
    // transport's own result stands.
    if (answer.result.Succeeded() || answer.status == 0) return answer.result;
    // The account service answers {"error": text, "code": n}.
    CloudResult r = answer.result;
    int code = CloudResult::kAuthGeneral;
    if (answer.json.is_object() && answer.json.contains("code") &&
        answer.json["code"].is_number_integer())
        code = answer.json["code"].get<int>();
    // Code 10 on a link call gives AccountLink, so the caller can tell that the credential belongs
    // to another account; the same code on a sign-in stays a plain Account failure.
    r.code = code;
    r.kind = isLink && code == CloudResult::kAuthCredentialAlreadyInUse
                 ? CloudErrorKind::AccountLink
                 : CloudErrorKind::Account;
    return r;
}

void HttpAuth::Call(const std::string& call, const nlohmann::json& body, bool isLink,
                    AuthCompletion done, bool mayRefresh) {
    // Holding only a weak pointer keeps a pending request from prolonging this object's life. If
    // the object is gone when a good answer arrives, the call ends as cancelled.
    std::weak_ptr<Auth> self = weak_from_this();
    uint64_t generation = generation_;
    http_->Send(
        "POST", "/auth/" + call,
        body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json",
        [self, generation, isLink, done](const CloudHttpAnswer& answer) {
            auto strong = self.lock();
            auto* auth = static_cast<HttpAuth*>(strong.get());
            CloudResult result = AccountResult(answer, isLink);
            std::optional<AuthUser> user;
            if (result.Succeeded()) {
                bool complete = answer.json.is_object() && answer.json.contains("idToken") &&
                                answer.json["idToken"].is_string() &&
                                UserFrom(answer.json).has_value();
                if (!complete) {
                    result = CloudResult::Failure(
                        CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                        "the account service answered without an account", answer.status);
                } else if (auth && auth->generation_ == generation) {
                    // A call sent at generation 0 is accepted only while generation_ is still 0;
                    // one SignOut makes it 1. The user is copied after Accept, which sets it.
                    auth->Accept(answer.json);
                    user = auth->user_;
                } else {
                    // Signed out meanwhile: the account is not taken.
                    result = CloudResult::Cancelled();
                }
            }
            if (done) done(result, user);
        },
        mayRefresh);
}

// Callers must have checked that "idToken" is a string and that UserFrom finds an account, because
// neither is tested again here.
void HttpAuth::Accept(const nlohmann::json& answer) {
    user_ = UserFrom(answer);
    http_->Connection()->SetIdToken(answer["idToken"].get<std::string>());
    if (answer.contains("refreshToken") && answer["refreshToken"].is_string())
        refreshToken_ = answer["refreshToken"].get<std::string>();
    // Comes after the user and refresh token are set, since SaveSession writes both. When the
    // answer brought no new refresh token, the previous one is kept and saved.
    SaveSession();
    std::weak_ptr<Auth> self = weak_from_this();
    // The connection stores this function, so it captures a weak pointer: a strong one would let
    // the connection keep this object alive. Once the object is gone, a refresh reports false.
    http_->Connection()->SetTokenRefresher([self](std::function<void(bool)> done) {
        auto strong = self.lock();
        if (!strong) return done(false);
        static_cast<HttpAuth*>(strong.get())->RefreshToken(std::move(done));
    });
}

void HttpAuth::RefreshToken(std::function<void(bool)> done) {
    // Without a refresh token, as after SignOut, the answer is false at once, inside this call.
    if (refreshToken_.empty()) return done(false);
    refreshWaiters_.push_back(std::move(done));
    // The first caller makes the size 1 and starts the exchange; a second makes it 2 and just
    // waits for the same answer.
    if (refreshWaiters_.size() > 1) return;  // one exchange serves every waiter
    std::weak_ptr<Auth> self = weak_from_this();
    Call("refresh", {{"refreshToken", refreshToken_}}, false,
         [self](const CloudResult& r, const std::optional<AuthUser>&) {
             auto strong = self.lock();
             if (!strong) return;
             // The list is moved out before any waiter runs, because a waiter may call
             // RefreshToken again and add to the member, which would invalidate a loop over it.
             // The emptied member also lets that call start a new exchange.
             auto waiters = std::move(static_cast<HttpAuth*>(strong.get())->refreshWaiters_);
             static_cast<HttpAuth*>(strong.get())->refreshWaiters_.clear();
             for (auto& waiter : waiters) waiter(r.Succeeded());
         });
}

void HttpAuth::SignInWithEmailAndPassword(const std::string& email, const std::string& password,
                                          AuthCompletion done) {
    Call("signInWithPassword", {{"email", email}, {"password", password}}, false, std::move(done));
}

void HttpAuth::CreateUserWithEmailAndPassword(const std::string& email, const std::string& password,
                                              AuthCompletion done) {
    Call("signUp", {{"email", email}, {"password", password}}, false, std::move(done));
}

void HttpAuth::SignInWithCredential(const AuthCredential& credential, AuthCompletion done) {
    Call("signInWithCredential", CredentialBody(credential), false, std::move(done));
}

void HttpAuth::LinkWithCredential(const AuthCredential& credential, AuthCompletion done) {
    // Linking adds a credential to the current account, so without one it fails without a request.
    // The failure is posted, reaching `done` through the dispatcher.
    if (!user_) {
        CloudResult failure = CloudResult::Failure(
            CloudErrorKind::Account, CloudResult::kAuthUserNotFound, "no account is signed in");
        Dispatcher::Main().Post([done, failure] {
            if (done) done(failure, std::nullopt);
        });
        return;
    }
    Call("link", CredentialBody(credential), true, std::move(done), true);
}

void HttpAuth::SignOut() {
    // Requests already sent are not stopped here; the new number makes their answers count as
    // outdated.
    ++generation_;
    user_.reset();
    refreshToken_.clear();
    http_->Connection()->SetIdToken("");
    // Removes the file as well, otherwise the next RestoreSession would sign the account in again.
    ClearSession();
}

void HttpAuth::DeleteUser(Completion done) {
    if (!user_) {
        CloudResult failure = CloudResult::Failure(
            CloudErrorKind::Account, CloudResult::kAuthUserNotFound, "no account is signed in");
        Dispatcher::Main().Post([done, failure] {
            if (done) done(failure);
        });
        return;
    }
    std::weak_ptr<Auth> self = weak_from_this();
    // Remembered so that a late answer cannot sign out an account that was signed in after a
    // SignOut in between.
    uint64_t generation = generation_;
    http_->Send(
        "POST", "/auth/delete", "{}", "application/json",
        [self, generation, done](const CloudHttpAnswer& answer) {
            CloudResult result = AccountResult(answer, false);
            auto strong = self.lock();
            auto* auth = static_cast<HttpAuth*>(strong.get());
            // Signing out comes before `done`, so the callback already finds no current user. A
            // success is still reported as such when the generation has changed, for the deletion
            // itself took place.
            if (result.Succeeded() && auth && auth->generation_ == generation) auth->SignOut();
            if (done) done(result);
        },
        true);
}

nlohmann::json HttpAuth::KeptSession() const {
    if (sessionFile_.empty()) return nlohmann::json::object();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(sessionFile_, ec)))
        return nlohmann::json::object();
    const auto text = AtomicFile::Read(sessionFile_);
    nlohmann::json session = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (session.is_object() && session.contains("refreshToken") &&
        session["refreshToken"].is_string() && !session["refreshToken"].get<std::string>().empty())
        return session;
    // Never signed in with again, and no longer in the way of the next save.
    AtomicFile::SetAside(sessionFile_, "session",
                         text ? "holds no session, so nobody is signed in again"
                              : "cannot be read as a file, so nobody is signed in again");
    return nlohmann::json::object();
}

std::string HttpAuth::SessionRefreshToken() const {
    const nlohmann::json session = KeptSession();
    return session.contains("refreshToken") ? session["refreshToken"].get<std::string>() : "";
}

std::string HttpAuth::KeptSessionEmail() const {
    const nlohmann::json session = KeptSession();
    auto it = session.find("email");
    return it != session.end() && it->is_string() ? it->get<std::string>() : "";
}

CloudResult HttpAuth::TakeRestored(const CloudHttpAnswer& answer) {
    CloudResult result = AccountResult(answer, false);
    if (result.Succeeded()) {
        // Makes the checks that Accept relies on; an incomplete success becomes a BadAnswer
        // failure and leaves the current user untouched.
        if (answer.json.is_object() && answer.json.contains("idToken") &&
            answer.json["idToken"].is_string() && UserFrom(answer.json)) {
            Accept(answer.json);
        } else {
            result = CloudResult::Failure(CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                          "the account service answered without an account",
                                          answer.status);
        }
    }
    // A refused session is stale: forget it so the next start does not try again.
    if (result.IsFaulted() && result.IsAccountError()) ClearSession();
    return result;
}

void HttpAuth::RestoreSession(AuthCompletion done) {
    const std::string refresh = SessionRefreshToken();
    if (refresh.empty()) {
        CloudResult failure = CloudResult::Failure(
            CloudErrorKind::Account, CloudResult::kAuthUserNotFound, "no session to restore");
        Dispatcher::Main().Post([done, failure] {
            if (done) done(failure, std::nullopt);
        });
        return;
    }
    std::weak_ptr<Auth> self = weak_from_this();
    uint64_t generation = generation_;
    nlohmann::json body = {{"refreshToken", refresh}};
    // Sent directly and not through Call, because TakeRestored must also see the refusal in order
    // to remove a stale session file.
    http_->Send(
        "POST", "/auth/refresh", body.dump(), "application/json",
        [self, generation, done](const CloudHttpAnswer& answer) {
            auto strong = self.lock();
            auto* auth = static_cast<HttpAuth*>(strong.get());
            // Stays cancelled when the object is gone or SignOut ran meanwhile; the answer is then
            // not looked at.
            CloudResult result = CloudResult::Cancelled();
            if (auth && auth->generation_ == generation) result = auth->TakeRestored(answer);
            if (done) done(result, result.Succeeded() && auth ? auth->user_ : std::nullopt);
        },
        false);
}

CloudResult HttpAuth::RestoreSessionNow(double timeoutSeconds) {
    const std::string refresh = SessionRefreshToken();
    if (refresh.empty())
        return CloudResult::Failure(CloudErrorKind::Account, CloudResult::kAuthUserNotFound,
                                    "no session to restore");
    nlohmann::json body = {{"refreshToken", refresh}};
    // The answer is handled on the calling thread before returning, so after a success
    // CurrentUser() is set at once.
    return TakeRestored(http_->SendBlocking("POST", "/auth/refresh", body.dump(),
                                            "application/json", timeoutSeconds));
}

void HttpAuth::SaveSession() const {
    if (sessionFile_.empty() || refreshToken_.empty() || !user_) return;
    std::error_code ec;
    std::filesystem::create_directories(sessionFile_.parent_path(), ec);
    std::filesystem::path temp = sessionFile_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        // The file holds a secret: only its owner may read it, set before it
        // gets the token.
        std::filesystem::permissions(
            temp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ec);
        nlohmann::json session = {{"refreshToken", refreshToken_}, {"userId", user_->userId}};
        // Who the session belongs to, for the installation to find its own
        // account again should its other files be lost.
        if (!user_->email.empty()) session["email"] = user_->email;
        out << session.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!out.flush()) return;
    }
    std::filesystem::rename(temp, sessionFile_, ec);
}

void HttpAuth::ClearSession() const {
    if (sessionFile_.empty()) return;
    std::error_code ec;
    // A file that does not exist is no error here, and the error_code overload keeps other
    // failures from throwing.
    std::filesystem::remove(sessionFile_, ec);
}

}  // namespace twinsight
