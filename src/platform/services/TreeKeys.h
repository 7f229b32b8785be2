#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace twinsight {

// The rules for the keys of a database tree, followed alike by the cloud
// server that stores the tree and the game's clients that read it: which keys
// may name a child, which keys count as whole numbers, and the order children
// are listed in (whole numbers first, by value, then the rest by bytes).
class TreeKeys {
  public:
    // True when the key may name a child: not empty, at most 768 bytes, valid
    // UTF-8, no control characters and none of . $ # [ ] /.
    static bool IsValid(std::string_view key);
    // The same rule, saying why a key may not name a child.
    static Status Check(std::string_view key);
    // The value of a key that reads as a whole number ("7", "-3"; not "07",
    // "-0", "+1" or more than 18 characters, so it fits 64 bits).
    static std::optional<long long> Number(std::string_view key);
    // The order of children: true when a sorts before b.
    static bool Less(const std::string& a, const std::string& b);
};

}  // namespace twinsight
