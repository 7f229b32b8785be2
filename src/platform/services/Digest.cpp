/*
 * Wraps OpenSSL's SHA-256 and converts bytes to and from unpadded base64url. S256 chains the two:
 * the raw hash, not its hex form, goes into the encoder.
 */
#include "platform/services/Digest.h"

#include <openssl/evp.h>

#include <cstring>

namespace twinsight {

namespace {
const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
}

std::string Digest::Sha256(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), md, &size, EVP_sha256(), nullptr);
    // Built with an explicit size, as the hash may contain zero bytes.
    return std::string(reinterpret_cast<char*>(md), size);
}

std::string Digest::Sha256Hex(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : Sha256(text)) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string Digest::Base64Url(const std::string& bytes) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Old bits shifted out at the top were already written. Byte FF gives 63, "_", then the
        // two leftover bits padded to 110000, which is 48, "w".
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 63];
        }
    }
    if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
    return out;
}

std::optional<std::string> Digest::FromBase64Url(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // strchr would also find the terminating zero, so a zero character is ruled out first.
        const char* at = c ? std::strchr(kAlphabet, c) : nullptr;
        if (!at) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits are padding and are dropped: "_w" holds 12 bits and yields the one byte FF.
    return out;
}

std::string Digest::S256(const std::string& verifier) {
    return Base64Url(Sha256(verifier));
}

}  // namespace twinsight
