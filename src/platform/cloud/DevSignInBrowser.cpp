#include "platform/cloud/DevSignInBrowser.h"

#include <regex>

#include "platform/cloud/CloudConnection.h"
#include "platform/services/HttpClient.h"

namespace twinsight {

int DevSignInBrowser::Browse(const std::string& authorizeUrl, int identity, std::string* why) {
    auto get = [](const std::string& url) {
        HttpRequest request;
        request.url = url;
        request.postToMain = false;
        request.timeoutSeconds = 20.0;
        return HttpClient::Shared().SendSync(std::move(request));
    };
    HttpResponse page = get(authorizeUrl);
    if (!page.Ok()) {
        *why = "sign-in page: " + page.Describe() + " " + page.body;
        return 0;
    }
    std::smatch found;
    const std::regex link("id=\"identity-" + std::to_string(identity) + "\" href=\"([^\"]+)\"");
    if (!std::regex_search(page.body, found, link)) {
        *why = "no identity " + std::to_string(identity) + " on the page";
        return 0;
    }
    std::string href = found[1];
    for (size_t at; (at = href.find("&amp;")) != std::string::npos;) href.replace(at, 5, "&");
    // The web client follows the provider's redirect to the loopback page.
    HttpResponse landed = get(CloudConnection::Default()->Resolve(href));
    if (landed.body.find("Signed in") == std::string::npos) {
        *why = "choosing: " + landed.Describe() + " " + landed.body;
        return 0;
    }
    return landed.status;
}

}  // namespace twinsight
