/*
 * Fills the two rosters from a JSON object by running the same tolerant list reader, Texts, over
 * each key.
 */
#include "content/DefaultJson.h"

#include "content/ConfigValue.h"

namespace twinsight {

namespace {
std::vector<std::string> Texts(const nlohmann::json& data, const char* key) {
    std::vector<std::string> out;
    const auto* list = ConfigValue::Member(data, key);
    // A missing key or a value that is not an array gives an empty roster, not an error.
    if (!list || !list->is_array()) return out;
    for (const auto& entry : *list) {
        if (entry.is_string()) out.push_back(entry.get<std::string>());
    }
    return out;
}
}  // namespace

DefaultJson::DefaultJson(const nlohmann::json& data) {
    avatars = Texts(data, "avatars");
    names = Texts(data, "names");
}

}  // namespace twinsight
