/*
 * Normalizes and checks a storage path once, when the handle is made, so each operation only tests
 * IsValid before it forwards to the storage. An invalid handle never reaches the storage; its
 * failure goes through the dispatcher, like other completions on the UI thread.
 */
#include "platform/cloud/StorageReference.h"

#include "platform/cloud/Storage.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/CloudPath.h"

namespace twinsight {

namespace {

// Storage paths may not climb out of the store: "..", "." and empty names
// (other than leading, trailing or doubled slashes) are refused.
bool Normalize(const std::string& path, std::string& out) {
    auto segments = CloudPath::Split(path);
    // Written even when a segment is refused below, because the error message quotes it.
    out = CloudPath::Join(segments);
    for (const auto& segment : segments) {
        if (segment == "." || segment == "..") return false;
        // Read as unsigned, since the bytes of UTF-8 names may be negative as plain char and would
        // count as control characters.
        for (unsigned char c : segment)
            if (c < 0x20 || c == 0x7f || c == '\\') return false;
    }
    return true;
}

CloudResult InvalidPath(const std::string& path) {
    return CloudResult::Failure(CloudErrorKind::InvalidRequest, CloudResult::kCodeInvalid,
                                "invalid storage path \"" + path + "\"");
}

}  // namespace

StorageReference::StorageReference(std::shared_ptr<Storage> storage, const std::string& path)
    : storage_(std::move(storage)) {
    // Normalize has to run first because it fills path_. A path without segments passes its checks
    // and is refused here.
    valid_ = Normalize(path, path_) && !path_.empty();
}

std::string StorageReference::Name() const {
    size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

StorageReference StorageReference::Child(const std::string& path) const {
    StorageReference child(storage_, path_.empty() ? path : path_ + "/" + path);
    // A child of a refused handle stays refused: Child("a") of an empty path would otherwise
    // become the valid path "a".
    child.valid_ = child.valid_ && valid_;
    return child;
}

void StorageReference::GetDownloadUrl(UrlCompletion done) const {
    if (!IsValid()) {
        // The result is built now and captured by value, so the task doesn't depend on this handle
        // still existing.
        Dispatcher::Main().Post([done, r = InvalidPath(path_)] {
            if (done) done(r, "");
        });
        return;
    }
    storage_->GetDownloadUrl(path_, std::move(done));
}

void StorageReference::PutBytes(const std::string& bytes, Completion done,
                                const std::string& contentType) const {
    if (!IsValid()) {
        Dispatcher::Main().Post([done, r = InvalidPath(path_)] {
            if (done) done(r);
        });
        return;
    }
    storage_->PutBytes(path_, bytes, contentType, std::move(done));
}

void StorageReference::GetBytes(size_t maxBytes, BytesCompletion done) const {
    if (!IsValid()) {
        Dispatcher::Main().Post([done, r = InvalidPath(path_)] {
            if (done) done(r, "");
        });
        return;
    }
    storage_->GetBytes(path_, maxBytes, std::move(done));
}

}  // namespace twinsight
