/*
 * Calls cloud functions by name over POST and unwraps their answers. Call checks the name before
 * it enters the URL, wraps the argument, and passes the "result" member or a failure to the
 * completion.
 */
#include "platform/cloud/HttpFunctions.h"

#include <cctype>

#include "platform/engine/Dispatcher.h"

namespace twinsight {

HttpFunctions::HttpFunctions(std::shared_ptr<CloudConnection> connection)
    : http_(CloudHttp::Create(std::move(connection))) {}

HttpFunctions::~HttpFunctions() {
    http_->CancelAll();
}

void HttpFunctions::Call(const std::string& name, const nlohmann::json& data, CallCompletion done) {
    bool nameOk = !name.empty() && name.size() <= 64;
    // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') nameOk = false;
    if (!nameOk) {
        CloudResult failure =
            CloudResult::Failure(CloudErrorKind::InvalidRequest, CloudResult::kCodeInvalid,
                                 "invalid function name \"" + name + "\"");
        // The failure is posted rather than reported directly, so the completion does not run
        // inside the caller's own call.
        Dispatcher::Main().Post([done, failure] {
            if (done) done(failure, nullptr);
        });
        return;
    }
    nlohmann::json body = {{"data", data}};
    http_->Send("POST", "/functions/" + name,
                body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                "application/json", [done, name](const CloudHttpAnswer& answer) {
                    if (!done) return;
                    if (!answer.result.Succeeded()) return done(answer.result, nullptr);
                    const nlohmann::json& out = answer.json;
                    // Only the presence of "result" is tested, so a function answering {"result":
                    // null} succeeds with null.
                    if (!out.is_object() || !out.contains("result")) {
                        return done(
                            CloudResult::Failure(
                                CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                "function " + name + " answered without a result", answer.status),
                            nullptr);
                    }
                    done(answer.result, out["result"]);
                });
}

}  // namespace twinsight
