#pragma once

#include <string>

namespace twinsight {

// How a cloud call ended.
enum class CloudStatus { Success, Failed, Cancelled };

// Which layer a failure came from. Account errors carry the numeric codes of
// the account service (1 general, 10 credential already in use, 14 user not
// found); `AccountLink` marks the failure of a link call whose credential is
// already bound to another account.
enum class CloudErrorKind {
    None,
    Transport,
    Timeout,
    Http,
    BadAnswer,
    InvalidRequest,
    Account,
    AccountLink
};

// The outcome of one cloud call (database, storage, function or account),
// handed to its completion on the UI thread. A completion sees exactly one of
// success, failure (with a numeric code) or cancellation.
//
// Codes: account errors use the account service's codes; HTTP failures use
// the HTTP status (400, 401, 403, 404, 413, 500); failures without an answer
// use the negative codes below.
struct CloudResult {
    static constexpr int kCodeNetwork = -1;    // no connection, connection lost
    static constexpr int kCodeTimeout = -2;    // no answer in time
    static constexpr int kCodeBadAnswer = -3;  // an answer that could not be read
    static constexpr int kCodeInvalid = -4;    // refused before sending (bad path, not signed in)
    static constexpr int kAuthGeneral = 1;
    static constexpr int kAuthCredentialAlreadyInUse = 10;
    static constexpr int kAuthUserNotFound = 14;

    CloudStatus status = CloudStatus::Success;
    CloudErrorKind kind = CloudErrorKind::None;
    int code = 0;         // 0 on success
    int httpStatus = 0;   // the HTTP status when an answer arrived
    std::string message;  // for logs; never holds a token

    bool Succeeded() const { return status == CloudStatus::Success; }
    bool IsFaulted() const { return status == CloudStatus::Failed; }
    bool IsCanceled() const { return status == CloudStatus::Cancelled; }
    // True for failures reported by the account service itself (sign-in,
    // create, credential, link, delete), as opposed to transport failures.
    bool IsAccountError() const {
        return kind == CloudErrorKind::Account || kind == CloudErrorKind::AccountLink;
    }

    static CloudResult Ok() { return {}; }
    static CloudResult Cancelled() {
        CloudResult r;
        r.status = CloudStatus::Cancelled;
        r.message = "cancelled";
        return r;
    }
    static CloudResult Failure(CloudErrorKind kind, int code, std::string message,
                               int httpStatus = 0) {
        CloudResult r;
        r.status = CloudStatus::Failed;
        r.kind = kind;
        r.code = code;
        r.httpStatus = httpStatus;
        r.message = std::move(message);
        return r;
    }
    // "failed (code 404): not found" style text for log lines.
    std::string Describe() const {
        if (Succeeded()) return "ok";
        if (IsCanceled()) return "cancelled";
        return "failed (code " + std::to_string(code) + "): " + message;
    }
};

}  // namespace twinsight
