#pragma once

#include <memory>
#include <string>

#include "platform/cloud/CloudHttp.h"
#include "platform/cloud/Functions.h"

namespace twinsight {

// The callable functions of twinsight-cloud: POST "/functions/<name>" with
// {"data": ...}, answered by {"result": ...}.
class HttpFunctions : public Functions {
  public:
    explicit HttpFunctions(std::shared_ptr<CloudConnection> connection);
    ~HttpFunctions() override;

    // A name other than letters, digits, "_" and "-" fails without a request.
    void Call(const std::string& name, const nlohmann::json& data, CallCompletion done) override;

    void CancelAll() { http_->CancelAll(); }

  private:
    std::shared_ptr<CloudHttp> http_;
};

}  // namespace twinsight
