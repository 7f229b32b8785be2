#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/cloud/CloudResult.h"

namespace twinsight {

// The callable cloud functions ("getServerTime", "checkTournament"), called
// by name with a JSON argument as the signed-in account. The completion runs
// on the UI thread with the function's result (null on failure).
class Functions : public std::enable_shared_from_this<Functions> {
  public:
    using CallCompletion = std::function<void(const CloudResult&, const nlohmann::json& result)>;

    virtual ~Functions() = default;

    static std::shared_ptr<Functions> DefaultInstance();
    static void SetDefaultInstance(std::shared_ptr<Functions> functions);

    // Calls the function `name` with `data` (null for no argument).
    virtual void Call(const std::string& name, const nlohmann::json& data, CallCompletion done) = 0;
};

}  // namespace twinsight
