#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace twinsight {

// The signed-in account as the account service describes it: its user id
// (the profile key), e-mail (may be empty) and the ids of the linked sign-in
// providers ("password", "facebook.com", "apple.com").
struct AuthUser {
    std::string userId;
    std::string email;
    std::vector<std::string> providers;

    bool HasProvider(const std::string& providerId) const {
        return std::find(providers.begin(), providers.end(), providerId) != providers.end();
    }
};

}  // namespace twinsight
