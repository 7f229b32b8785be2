#include "platform/cloud/ServiceCheck.h"

#include <memory>

#include "platform/cloud/CloudHttp.h"

namespace twinsight {

void ServiceCheck::CheckAndFixDependencies(std::function<void(int status)> done) {
    CloudHttp::EnsureServices();
    auto http = CloudHttp::Create(CloudConnection::Default());
    // The client is kept alive by its own completion.
    http->Send("GET", "/probe", "", "", [http, done](const CloudHttpAnswer& answer) {
        if (done) done(answer.result.Succeeded() ? Available : UnavailableOther);
    });
}

}  // namespace twinsight
