#pragma once

#include <optional>
#include <string>
#include <utility>

namespace twinsight {

// How a call that can fail reports it: success, or failure with a message
// saying why (for a log line or the person at the keyboard). The one shape
// of error report of the platform services and the game's own helpers; a
// call that also yields a value returns StatusOr<T>. Cloud calls answer with
// CloudResult instead, which adds the codes the cloud's peers rely on.
class [[nodiscard]] Status {
  public:
    // A default Status is a success.
    Status() = default;
    static Status Ok() { return Status(); }
    static Status Failure(std::string message) { return Status(std::move(message)); }

    bool Succeeded() const { return !failed_; }
    explicit operator bool() const { return Succeeded(); }
    // Why it failed; empty on success.
    const std::string& Message() const { return message_; }

  private:
    explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}

    bool failed_ = false;
    std::string message_;
};

// A value, or the Status of the failure that gave none.
template <class T>
class [[nodiscard]] StatusOr {
  public:
    StatusOr(T value) : value_(std::move(value)), status_(Status::Ok()) {}
    // From a failed Status (a succeeded one without a value is a caller's
    // mistake and reads as a failure).
    StatusOr(Status failure)
        : status_(failure.Succeeded() ? Status::Failure("no value") : std::move(failure)) {}

    bool Succeeded() const { return value_.has_value(); }
    explicit operator bool() const { return Succeeded(); }
    const Status& status() const { return status_; }
    const std::string& Message() const { return status_.Message(); }

    // The value; only after Succeeded().
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // The value, or nullopt on failure.
    std::optional<T> Take() && { return std::move(value_); }

  private:
    std::optional<T> value_;
    Status status_;
};

}  // namespace twinsight
