#pragma once

#include <string>

namespace twinsight::cloud {

// The cloud's secrets: fresh random tokens, and the hashes under which the
// store keeps them, so that neither the store nor a log holds a token in the
// clear. Needs libsodium started (sodium_init).
class Secrets {
  public:
    // 32 random bytes, URL-safe base64 without padding.
    static std::string RandomToken();
    // The hex BLAKE2b hash under which a token is stored.
    static std::string HashToken(const std::string& token);
    static std::string Hex(const std::string& bytes);
};

}  // namespace twinsight::cloud
