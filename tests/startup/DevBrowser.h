#pragma once

#include <string>

#include "platform/cloud/DevSignInBrowser.h"

namespace twinsight::testing {

// The browser's part of a social sign-in against the development identity
// provider (see DevSignInBrowser).
inline int BrowseSignIn(const std::string& authorizeUrl, int identity, std::string* why) {
    return DevSignInBrowser::Browse(authorizeUrl, identity, why);
}

}  // namespace twinsight::testing
