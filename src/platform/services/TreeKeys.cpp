/*
 * Decides which strings may be tree keys and how sibling keys are ordered. IsValid is Check
 * without the reason, and Less relies on Number to tell numeric keys from the rest. No state is
 * kept.
 */
#include "platform/services/TreeKeys.h"

#include "platform/services/Utf8.h"

namespace twinsight {

bool TreeKeys::IsValid(std::string_view key) {
    return Check(key).Succeeded();
}

Status TreeKeys::Check(std::string_view key) {
    auto fail = [](std::string why) { return Status::Failure(std::move(why)); };
    if (key.empty()) return fail("empty key");
    if (key == "..") return fail("path may not contain \"..\"");
    // Counts bytes, so a key of multi-byte characters reaches the limit with fewer than 768
    // characters.
    if (key.size() > 768) return fail("key longer than 768 bytes");
    // Checked before the key is quoted in any message: such a key could be
    // stored, but never be read back by its name.
    if (!Utf8::IsValid(key)) return fail("key is not valid UTF-8");
    // Read as unsigned: with a signed char, the bytes of non-ASCII characters would be negative
    // and be taken for control characters.
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) return fail("key contains a control character");
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/')
            return fail("key \"" + std::string(key) + "\" contains one of . $ # [ ] /");
    }
    return Status::Ok();
}

std::optional<long long> TreeKeys::Number(std::string_view key) {
    // At most 18 digits stay below 10^18, so the sum below cannot overflow a long long.
    if (key.empty() || key.size() > 18) return std::nullopt;
    size_t start = key[0] == '-' ? 1 : 0;
    if (start == key.size()) return std::nullopt;
    // One spelling per value: were "07" accepted, it would tie with "7" in Less although the keys
    // differ.
    if (key[start] == '0' && key.size() > start + 1) return std::nullopt;
    // Passes the leading zero test, as only one digit follows the sign, so it needs a check of its
    // own.
    if (key == "-0") return std::nullopt;
    long long v = 0;
    for (size_t i = start; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
        v = v * 10 + (key[i] - '0');
    }
    return start ? -v : v;
}

// Sorts "-3", "2", "10", "07", "a" in that order: the first three by value, the last two by bytes
// because "07" is not a number here.
bool TreeKeys::Less(const std::string& a, const std::string& b) {
    auto na = Number(a);
    auto nb = Number(b);
    if (na && nb) return *na < *nb;
    if (na) return true;
    if (nb) return false;
    return a < b;
}

}  // namespace twinsight
