#include "platform/cloud/ServiceCheck.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/cloud/CloudHttp.h"

namespace twinsight {

void ServiceCheck::CheckAndFixDependencies(std::function<void(int status)> done) {
    CloudHttp::EnsureServices();
    // The clients of checks under way, each kept until its answer. Made after
    // the services, so at exit it goes before them and releases a check still
    // waiting; a client kept alive by its own completion never would be.
    static std::vector<std::shared_ptr<CloudHttp>> underWay;
    auto http = CloudHttp::Create(CloudConnection::Default());
    underWay.push_back(http);
    http->Send("GET", "/probe", "", "", [client = http.get(), done](const CloudHttpAnswer& answer) {
        auto it = std::find_if(underWay.begin(), underWay.end(),
                               [client](const auto& held) { return held.get() == client; });
        // Held to the end of this answer.
        std::shared_ptr<CloudHttp> self = it != underWay.end() ? *it : nullptr;
        if (it != underWay.end()) underWay.erase(it);
        if (done) done(answer.result.Succeeded() ? Available : UnavailableOther);
    });
}

}  // namespace twinsight
