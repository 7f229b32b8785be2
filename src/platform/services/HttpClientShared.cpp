// What both transports of HttpClient share: the readers of an answer, the
// shapes of the usual requests (a GET, a download into a file, an event
// stream), what a request may not carry and the URL as logs show it. The transports are
// HttpClient.cpp (libcurl, the desktop) and web/BrowserHttpClient.cpp (fetch, the browser).
#include <cctype>

#include "platform/services/HttpClient.h"

namespace twinsight {

namespace {
// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 127 become where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty text fails, so a request with no method or a header with no name is refused as well.
bool IsToken(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}
}  // namespace

// Gives the reason for refusing, or nothing when the request may go out. A line break in a header
// value would end that header and begin another: the value "a\r\nX: b" would add a header X.
std::optional<std::string> HttpClient::Refusal(const HttpRequest& request) {
    if (!IsToken(request.method)) return "invalid method";
    for (const auto& [name, value] : request.headers)
        if (!IsToken(name) || value.find_first_of("\r\n") != std::string::npos)
            return "invalid header " + name;
    return std::nullopt;
}

std::optional<std::string> HttpResponse::Header(const std::string& name) const {
    // Only the name asked for is lowered, so the map's keys must already be lower case:
    // "Content-Type" finds an entry stored as "content-type".
    auto it = headers.find(Lower(name));
    if (it == headers.end()) return std::nullopt;
    return it->second;
}

const char* HttpResponse::ErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::ConnectionRefused:
            return "connection refused";
        case HttpError::Timeout:
            return "timed out";
        case HttpError::Dns:
            return "host not found";
        case HttpError::Cancelled:
            return "cancelled";
        case HttpError::File:
            return "file error";
        case HttpError::BadUrl:
            return "bad request";
        case HttpError::Other:
            return "network error";
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can still
    // warn about an enumerator the switch forgets.
    return "network error";
}

std::string HttpResponse::Describe() const {
    if (error == HttpError::None) return "status " + std::to_string(status);
    std::string text = ErrorName(error);
    if (!errorMessage.empty()) text += ": " + errorMessage;
    return text;
}

HttpClient::RequestId HttpClient::Get(const std::string& url, Completion done) {
    HttpRequest request;
    request.url = url;
    return Send(std::move(request), std::move(done));
}

HttpClient::RequestId HttpClient::Download(const std::string& url,
                                           const std::filesystem::path& file,
                                           std::function<void(int64_t, int64_t)> progress,
                                           Completion done) {
    HttpRequest request;
    request.url = url;
    request.downloadTo = file;
    request.onProgress = std::move(progress);
    request.timeoutSeconds = 600.0;
    return Send(std::move(request), std::move(done));
}

HttpClient::RequestId HttpClient::Stream(const std::string& url,
                                         std::vector<std::pair<std::string, std::string>> headers,
                                         std::function<void(std::string_view)> onChunk,
                                         Completion done) {
    HttpRequest request;
    request.url = url;
    request.headers = std::move(headers);
    // Appended after the caller's headers; an Accept the caller passed stays in the list beside
    // this one.
    request.headers.emplace_back("Accept", "text/event-stream");
    request.onData = std::move(onChunk);
    request.timeoutSeconds = 0.0;
    return Send(std::move(request), std::move(done));
}

std::string HttpClient::RedactUrl(const std::string& url) {
    // The query and fragment go first, so a '/' or '@' inside them cannot mislead the searches
    // below.
    std::string clean = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = clean.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t pathStart = clean.find('/', hostStart);
    const size_t at =
        clean.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
    if (at != std::string::npos && at >= hostStart) clean.erase(hostStart, at + 1 - hostStart);
    return clean;
}

}  // namespace twinsight
