/*
 * Checks node paths and turns operations on a handle into calls on its Database. The constructor
 * normalizes and validates the path once; Child, Parent, Root and Push build new handles through
 * it and leave the current one unchanged. Reads, writes and new listeners test IsValid first: a
 * valid handle forwards its path and callback, while an invalid one sends nothing and posts a
 * failure to the callback, if there is one.
 */
#include "platform/cloud/DatabaseReference.h"

#include "platform/Clock.h"
#include "platform/cloud/Database.h"
#include "platform/engine/Dispatcher.h"
#include "platform/services/CloudPath.h"
#include "platform/services/PushKeyMaker.h"
#include "platform/services/TreeKeys.h"

namespace twinsight {

namespace {

// The normalized path; false when a segment is not allowed.
bool Normalize(const std::string& path, std::string& out) {
    auto segments = CloudPath::Split(path);
    // "/users//abc/" becomes "users/abc". The result is filled in even when a segment is refused
    // below, so a failure message can still quote the path.
    out = CloudPath::Join(segments);
    for (const auto& segment : segments)
        if (!DatabaseReference::IsValidSegment(segment)) return false;
    return true;
}

}  // namespace

DatabaseReference::DatabaseReference(std::shared_ptr<Database> database, const std::string& path)
    : database_(std::move(database)) {
    valid_ = Normalize(path, path_);
}

bool DatabaseReference::IsValidSegment(const std::string& segment) {
    return TreeKeys::IsValid(segment);
}

std::string DatabaseReference::Key() const {
    size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

DatabaseReference DatabaseReference::Child(const std::string& path) const {
    // `path` may go down several levels: "abc/coins" under "users" gives "users/abc/coins". An
    // empty `path` gives the same node again, because normalizing drops the trailing slash.
    DatabaseReference child(database_, path_.empty() ? path : path_ + "/" + path);
    child.valid_ = child.valid_ && valid_;
    return child;
}

DatabaseReference DatabaseReference::Parent() const {
    size_t slash = path_.rfind('/');
    DatabaseReference parent(database_, slash == std::string::npos ? "" : path_.substr(0, slash));
    // Cutting the last segment may remove the forbidden one, so invalidity is carried over: the
    // parent of "a/b#" is "a" and still invalid.
    parent.valid_ = parent.valid_ && valid_;
    return parent;
}

DatabaseReference DatabaseReference::Root() const {
    return DatabaseReference(database_, "");
}

DatabaseReference DatabaseReference::Push() const {
    return Child(NewPushKey());
}

std::string DatabaseReference::NewPushKey() {
    static PushKeyMaker maker;
    // Seconds become whole milliseconds, cut and not rounded: 12.3456 s gives 12345.
    return maker.Next(static_cast<int64_t>(Clock::Current().UnixSeconds() * 1000.0));
}

void DatabaseReference::Fail(const std::function<void(const CloudResult&)>& report) const {
    CloudResult failure =
        CloudResult::Failure(CloudErrorKind::InvalidRequest, CloudResult::kCodeInvalid,
                             database_ ? "invalid database path \"" + path_ + "\""
                                       : "no database behind this reference");
    // Captures copies, since neither the handle nor the caller's function need exist any more when
    // the posted task runs.
    Dispatcher::Main().Post([report, failure] { report(failure); });
}

void DatabaseReference::GetValue(ValueCompletion done) const {
    if (!IsValid()) {
        // The wrapper itself is never empty, so an empty `done` has to be tested inside it.
        Fail([done, key = Key()](const CloudResult& r) {
            if (done) done(r, DataSnapshot(key, nullptr));
        });
        return;
    }
    database_->Get(path_, std::move(done));
}

void DatabaseReference::SetValue(const nlohmann::json& value, Completion done) const {
    if (!IsValid()) {
        if (done) Fail(done);
        return;
    }
    database_->Set(path_, value, std::move(done));
}

void DatabaseReference::UpdateChildren(const nlohmann::json& children, Completion done) const {
    // A bad handle is reported before a bad value. Null and arrays are refused too, as neither is
    // an object.
    if (!IsValid() || !children.is_object()) {
        if (!done) return;
        if (!IsValid()) {
            Fail(done);
        } else {
            CloudResult failure =
                CloudResult::Failure(CloudErrorKind::InvalidRequest, CloudResult::kCodeInvalid,
                                     "update of \"" + path_ + "\" needs an object");
            Dispatcher::Main().Post([done, failure] { done(failure); });
        }
        return;
    }
    database_->Update(path_, children, std::move(done));
}

void DatabaseReference::PushValue(const nlohmann::json& value, PushCompletion done) const {
    if (!IsValid()) {
        if (done) Fail([done](const CloudResult& r) { done(r, ""); });
        return;
    }
    database_->Push(path_, value, std::move(done));
}

void DatabaseReference::RemoveValue(Completion done) const {
    if (!IsValid()) {
        if (done) Fail(done);
        return;
    }
    database_->Remove(path_, std::move(done));
}

DatabaseReference::ListenerId DatabaseReference::AddValueChangedListener(
    ValueCompletion onValue) const {
    if (!IsValid()) {
        // No listener exists; the id 0 is ignored by RemoveValueChangedListener.
        Fail([onValue, key = Key()](const CloudResult& r) {
            if (onValue) onValue(r, DataSnapshot(key, nullptr));
        });
        return 0;
    }
    return database_->Listen(path_, std::move(onValue));
}

void DatabaseReference::RemoveValueChangedListener(ListenerId id) const {
    // The path plays no part here, so any handle on the same database can end the listener, even
    // one with an invalid path.
    if (database_ && id != 0) database_->StopListening(id);
}

void DatabaseReference::KeepSynced(bool keep) const {
    if (IsValid()) database_->KeepSynced(path_, keep);
}

}  // namespace twinsight
