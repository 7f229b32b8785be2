#include "platform/cloud/DatabaseReference.h"

#include <chrono>
#include <mutex>
#include <random>

#include "platform/Clock.h"
#include "platform/cloud/CloudPath.h"
#include "platform/cloud/Database.h"
#include "platform/engine/Dispatcher.h"

namespace twinsight {

namespace {

const char kPushAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

// The normalized path; false when a segment is not allowed.
bool Normalize(const std::string& path, std::string& out) {
    auto segments = CloudPath::Split(path);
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
    if (segment.empty() || segment.size() > 768) return false;
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/') return false;
    }
    return true;
}

std::string DatabaseReference::Key() const {
    size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

DatabaseReference DatabaseReference::Child(const std::string& path) const {
    DatabaseReference child(database_, path_.empty() ? path : path_ + "/" + path);
    child.valid_ = child.valid_ && valid_;
    return child;
}

DatabaseReference DatabaseReference::Parent() const {
    size_t slash = path_.rfind('/');
    DatabaseReference parent(database_, slash == std::string::npos ? "" : path_.substr(0, slash));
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
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    static int64_t lastMillis = -1;
    static int lastRandom[12] = {};
    std::lock_guard<std::mutex> lock(mutex);
    auto millis = static_cast<int64_t>(Clock::Current().UnixSeconds() * 1000.0);
    // A clock that steps back, or keys made within one millisecond, must still
    // sort in the order they were made: the random part then counts up.
    if (millis < lastMillis) millis = lastMillis;
    bool sameTime = millis == lastMillis;
    lastMillis = millis;
    char out[20];
    int64_t t = millis;
    for (int i = 7; i >= 0; --i) {
        out[i] = kPushAlphabet[t % 64];
        t /= 64;
    }
    if (!sameTime) {
        for (int& r : lastRandom) r = static_cast<int>(random() % 64);
    } else {
        int i = 11;
        while (i >= 0 && lastRandom[i] == 63) lastRandom[i--] = 0;
        if (i >= 0) ++lastRandom[i];
    }
    for (int i = 0; i < 12; ++i) out[8 + i] = kPushAlphabet[lastRandom[i]];
    return std::string(out, 20);
}

void DatabaseReference::Fail(const std::function<void(const CloudResult&)>& report) const {
    CloudResult failure =
        CloudResult::Failure(CloudErrorKind::InvalidRequest, CloudResult::kCodeInvalid,
                             database_ ? "invalid database path \"" + path_ + "\""
                                       : "no database behind this reference");
    Dispatcher::Main().Post([report, failure] { report(failure); });
}

void DatabaseReference::GetValue(ValueCompletion done) const {
    if (!IsValid()) {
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
    if (database_ && id != 0) database_->StopListening(id);
}

void DatabaseReference::KeepSynced(bool keep) const {
    if (IsValid()) database_->KeepSynced(path_, keep);
}

}  // namespace twinsight
