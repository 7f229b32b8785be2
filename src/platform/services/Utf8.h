#pragma once

#include <string_view>

namespace twinsight {

// Checks text from outside (paths, keys, object names) for well-formed UTF-8
// before it reaches code that copies it into JSON: the JSON writer refuses
// malformed text, and a key stored malformed could never be named again.
class Utf8 {
  public:
    // True when text is well-formed UTF-8: no stray continuation bytes, no
    // overlong forms, no surrogates, nothing above U+10FFFF.
    static bool IsValid(std::string_view text);
};

}  // namespace twinsight
