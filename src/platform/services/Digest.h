#pragma once

#include <optional>
#include <string>

namespace twinsight {

// SHA-256 and the base64url text of the sign-in protocols (OpenSSL), shared
// by the game's sign-in and the cloud's identity providers.
class Digest {
  public:
    // The 32 raw bytes of SHA-256.
    static std::string Sha256(const std::string& text);
    static std::string Sha256Hex(const std::string& text);
    // base64url without padding (RFC 4648 §5), and back; none for a text
    // with other characters.
    static std::string Base64Url(const std::string& bytes);
    static std::optional<std::string> FromBase64Url(const std::string& text);
    // RFC 7636 S256: base64url(SHA-256(verifier)).
    static std::string S256(const std::string& verifier);
};

}  // namespace twinsight
