#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/CloudResult.h"
#include "platform/cloud/StorageReference.h"

namespace twinsight {

// The cloud file storage: files by path ("levels/v1/3.zip",
// "users_images/custom/<uid>.jpg"). Downloads are plain web requests to the
// address it gives; uploads go through it. Completions run on the UI thread.
class Storage : public std::enable_shared_from_this<Storage> {
  public:
    using Completion = std::function<void(const CloudResult&)>;
    using UrlCompletion = std::function<void(const CloudResult&, const std::string& url)>;
    using BytesCompletion = std::function<void(const CloudResult&, const std::string& bytes)>;

    virtual ~Storage() = default;

    // The storage of the default cloud connection.
    static std::shared_ptr<Storage> DefaultInstance();
    // Replaces (or with null resets) the default instance; for tests.
    static void SetDefaultInstance(std::shared_ptr<Storage> storage);

    StorageReference GetReference(const std::string& path);

    // The download address of the file at `path`; 404 when there is none.
    virtual void GetDownloadUrl(const std::string& path, UrlCompletion done) = 0;
    // Stores `bytes` at `path` (only the signed-in owner's custom avatar may
    // be written; a body over the cloud's size limit fails with 413).
    virtual void PutBytes(const std::string& path, const std::string& bytes,
                          const std::string& contentType, Completion done) = 0;
    // Reads the file at `path`; more than `maxBytes` fails.
    virtual void GetBytes(const std::string& path, size_t maxBytes, BytesCompletion done) = 0;
};

}  // namespace twinsight
