/*
 * Stores and fetches files over HTTP and asks for their download addresses. Each method encodes
 * the path into a URL, sends one request and turns the answer into a result for its completion.
 * The response lambdas capture the completion rather than the object, so they depend on no state
 * here.
 */
#include "platform/cloud/HttpStorage.h"

#include "platform/services/CloudPath.h"

namespace twinsight {

namespace {

// Storage paths keep their "/" separators; everything else is escaped.
std::string EncodePath(const std::string& path) {
    return CloudPath::Encode(path, true);
}

}  // namespace

HttpStorage::HttpStorage(std::shared_ptr<CloudConnection> connection)
    : http_(CloudHttp::Create(std::move(connection))) {}

HttpStorage::~HttpStorage() {
    http_->CancelAll();
}

void HttpStorage::GetDownloadUrl(const std::string& path, UrlCompletion done) {
    http_->Send(
        "GET", "/storage/url/" + EncodePath(path), "", "", [done](const CloudHttpAnswer& answer) {
            if (!done) return;
            if (!answer.result.Succeeded()) return done(answer.result, "");
            const nlohmann::json& body = answer.json;
            // A missing or non-string "url" becomes an empty string, which fails the scheme test
            // below, so one branch handles every unusable answer. A relative address such as
            // "/storage/o/a.png" is refused there too.
            std::string url = body.is_object() && body.contains("url") && body["url"].is_string()
                                  ? body["url"].get<std::string>()
                                  : std::string();
            if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
                return done(CloudResult::Failure(
                                CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                "the storage answered no usable download address", answer.status),
                            "");
            }
            done(answer.result, url);
        });
}

void HttpStorage::PutBytes(const std::string& path, const std::string& bytes,
                           const std::string& contentType, Completion done) {
    // An empty content type is sent as plain binary data.
    http_->Send("PUT", "/storage/o/" + EncodePath(path), bytes,
                contentType.empty() ? "application/octet-stream" : contentType,
                [done](const CloudHttpAnswer& answer) {
                    if (done) done(answer.result);
                });
}

void HttpStorage::GetBytes(const std::string& path, size_t maxBytes, BytesCompletion done) {
    http_->Send("GET", "/storage/o/" + EncodePath(path), "", "",
                [done, maxBytes](const CloudHttpAnswer& answer) {
                    if (!done) return;
                    if (!answer.result.Succeeded()) return done(answer.result, "");
                    // The limit is inclusive and is applied to the received body: with maxBytes
                    // 10, a body of 10 bytes is passed on and one of 11 bytes gives BadAnswer with
                    // no bytes.
                    if (answer.body.size() > maxBytes) {
                        return done(
                            CloudResult::Failure(
                                CloudErrorKind::BadAnswer, CloudResult::kCodeBadAnswer,
                                "the file is larger than " + std::to_string(maxBytes) + " bytes",
                                answer.status),
                            "");
                    }
                    done(answer.result, answer.body);
                });
}

}  // namespace twinsight
