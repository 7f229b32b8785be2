#pragma once

#include <memory>
#include <string>

#include "platform/cloud/CloudHttp.h"
#include "platform/cloud/Storage.h"

namespace twinsight {

// The cloud file storage of twinsight-cloud: "/storage/url/<path>" answers a
// download address, "/storage/o/<path>" the bytes (GET) or stores them (PUT).
class HttpStorage : public Storage {
  public:
    explicit HttpStorage(std::shared_ptr<CloudConnection> connection);
    ~HttpStorage() override;

    void GetDownloadUrl(const std::string& path, UrlCompletion done) override;
    void PutBytes(const std::string& path, const std::string& bytes, const std::string& contentType,
                  Completion done) override;
    void GetBytes(const std::string& path, size_t maxBytes, BytesCompletion done) override;

    // Cancels every call in flight.
    void CancelAll() { http_->CancelAll(); }

  private:
    std::shared_ptr<CloudHttp> http_;
};

}  // namespace twinsight
