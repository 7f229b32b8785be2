/*
 * Keeps the keys of the claims under way in one static set shared by all callers; Begin tests and
 * marks a key in a single insert.
 */
#include "map/PrizeClaims.h"

namespace twinsight {

std::set<std::string>& PrizeClaims::Pending() {
    static std::set<std::string> pending;
    return pending;
}

bool PrizeClaims::Begin(const std::string& key) {
    return Pending().insert(key).second;
}

void PrizeClaims::End(const std::string& key) {
    Pending().erase(key);
}

bool PrizeClaims::IsPending(const std::string& key) {
    return Pending().count(key) != 0;
}

void PrizeClaims::Reset() {
    Pending().clear();
}

}  // namespace twinsight
