#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/CloudResult.h"

namespace twinsight {

class Storage;

// A handle on one file (or folder) of the cloud storage: the storage and a
// path. Making one sends nothing; operations forward to the storage and
// complete on the UI thread. A path with an empty, "." or ".." segment makes
// the handle invalid: its operations fail with CloudResult::kCodeInvalid.
class StorageReference {
  public:
    using Completion = std::function<void(const CloudResult&)>;
    using UrlCompletion = std::function<void(const CloudResult&, const std::string& url)>;
    using BytesCompletion = std::function<void(const CloudResult&, const std::string& bytes)>;

    StorageReference() = default;
    StorageReference(std::shared_ptr<Storage> storage, const std::string& path);

    bool IsValid() const { return storage_ != nullptr && valid_; }
    const std::string& Path() const { return path_; }
    std::string Name() const;  // the last segment
    StorageReference Child(const std::string& path) const;

    void GetDownloadUrl(UrlCompletion done) const;
    void PutBytes(const std::string& bytes, Completion done = {},
                  const std::string& contentType = "image/jpeg") const;
    void GetBytes(size_t maxBytes, BytesCompletion done) const;

  private:
    std::shared_ptr<Storage> storage_;
    std::string path_;
    bool valid_ = true;
};

}  // namespace twinsight
