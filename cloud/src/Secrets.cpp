/*
 * Turns raw bytes into text with libsodium: new tokens become base64, token digests go through
 * Hex.
 */
#include "Secrets.h"

#include <sodium.h>

namespace twinsight::cloud {

std::string Secrets::Hex(const std::string& bytes) {
    // One extra byte for the NUL that sodium_bin2hex writes; pop_back drops it, so 32 bytes give
    // 64 digits.
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
    out.pop_back();
    return out;
}

std::string Secrets::HashToken(const std::string& token) {
    unsigned char digest[32];
    // Unkeyed, so equal tokens hash equally.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                       token.size(), nullptr, 0);
    return Hex(std::string(reinterpret_cast<char*>(digest), sizeof digest));
}

std::string Secrets::RandomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 43 characters plus the closing NUL.
    char out[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(out, sizeof out, bytes, sizeof bytes,
                      sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    return out;
}

}  // namespace twinsight::cloud
