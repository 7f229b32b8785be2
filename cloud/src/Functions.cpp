/*
 * Picks a callable function by comparing its name and wraps the outcome as an HTTP status with a
 * JSON body; the tournament check supplies its own status and error text on failure.
 */
#include "Functions.h"

#include <cmath>

#include "platform/Clock.h"

namespace twinsight::cloud {

std::pair<int, nlohmann::json> Functions::Call(const std::string& name, const nlohmann::json& data,
                                               const std::string& uid) {
    if (name == "getServerTime") {
        auto seconds = static_cast<int64_t>(std::floor(options_.clock->UnixSeconds()));
        return {200, {{"result", seconds}}};
    }
    if (name == "checkTournament") {
        // The contains check must come first, since reading a missing key from a const object is
        // undefined.
        nlohmann::json user =
            data.is_object() && data.contains("user") ? data["user"] : nlohmann::json();
        int status = 500;
        std::string error;
        auto id = tournaments_.Check(user, uid, &status, &error);
        if (!id) return {status, {{"error", error}}};
        return {200, {{"result", *id}}};
    }
    return {404, {{"error", "unknown function " + name}}};
}

}  // namespace twinsight::cloud
