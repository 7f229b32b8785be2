#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace twinsight::cloud {

// The signing key of the development identity provider, made the first time
// a sign-in needs it. Making an RSA-2048 key takes most of a start-up's CPU
// time, and most starts of the embedded cloud (a kept session, a guest)
// never sign a token, so the key is not made with the server. Safe to use
// from any thread: the first caller makes it, the others wait for it.
class DevSigningKey {
  public:
    struct Parts {
        std::string privatePem;  // empty when no key could be made
        std::string publicPem;
        std::string kid;
        nlohmann::json jwk;  // the public key as the provider publishes it
    };

    const Parts& Get() const;

  private:
    mutable std::once_flag made_;
    mutable Parts parts_;
};

}  // namespace twinsight::cloud
