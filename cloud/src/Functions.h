#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "Tournaments.h"

namespace twinsight::cloud {

// The callable functions by name: "getServerTime" (UTC seconds, 64-bit) and
// "checkTournament" (the caller's tournament id).
class Functions {
  public:
    Functions(Tournaments& tournaments, const CloudServerOptions& options)
        : tournaments_(tournaments), options_(options) {}

    // Runs the function for the signed-in uid. Answers the HTTP status and the
    // body ({"result": ...} or {"error": ...}).
    std::pair<int, nlohmann::json> Call(const std::string& name, const nlohmann::json& data,
                                        const std::string& uid);

  private:
    Tournaments& tournaments_;
    const CloudServerOptions& options_;
};

}  // namespace twinsight::cloud
