#pragma once

#include <string>

namespace twinsight {

// A proof of identity from another sign-in provider, handed to the account
// service to sign in or to link. Facebook credentials carry the social
// access token; OAuth credentials (Apple) an identity token and a raw nonce.
// The tokens are secrets: they are sent in request bodies only, never logged.
struct AuthCredential {
    static constexpr const char* kFacebookProviderId = "facebook.com";
    static constexpr const char* kAppleProviderId = "apple.com";

    std::string providerId;
    std::string accessToken;
    std::string idToken;
    std::string rawNonce;

    static AuthCredential Facebook(std::string accessToken) {
        AuthCredential c;
        c.providerId = kFacebookProviderId;
        c.accessToken = std::move(accessToken);
        return c;
    }
    static AuthCredential OAuth(std::string providerId, std::string idToken, std::string rawNonce,
                                std::string accessToken = "") {
        AuthCredential c;
        c.providerId = std::move(providerId);
        c.idToken = std::move(idToken);
        c.rawNonce = std::move(rawNonce);
        c.accessToken = std::move(accessToken);
        return c;
    }
};

}  // namespace twinsight
