/*
 * Converts between JSON values and the rows of a store, one path and one JSON text per leaf, and
 * runs a request through the steps a store supplies. Flatten produces the rows of a value; Add
 * takes rows one at a time and builds the value back, and Take hands it over at the end.
 * DescendantRange and SelfAndAncestors give the keys that lie below and above a node.
 */
#include "TreeRows.h"

#include <optional>

#include "platform/services/TreeValues.h"

namespace twinsight::cloud {

namespace {

// Most leaves are small integers, true/false or short plain texts: read here
// without starting the library's parser (which is most of a read's work).
// Gives exactly what the parser gives (a non-negative integer unsigned, a
// negative one signed); anything else, nullopt, goes to the parser.
std::optional<nlohmann::json> ParseSimpleLeaf(std::string_view text) {
    if (text == "true") return nlohmann::json(true);
    if (text == "false") return nlohmann::json(false);
    // The size test keeps a lone quote from passing as both ends of a string. Text with escapes or
    // non-ASCII characters goes to the parser.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        std::string_view inner = text.substr(1, text.size() - 2);
        if (!TreeJson::PlainText(inner)) return std::nullopt;
        return nlohmann::json(std::string(inner));
    }
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Up to 18 digits cannot overflow; no leading zero (the parser refuses one).
    if (digits.empty() || digits.size() > 18 || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    uint64_t number = 0;
    // A fraction or an exponent stops here: "1.5" fails at the point and goes to the parser, while
    // "-42" is read as 42 and negated below.
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (negative) return nlohmann::json(-static_cast<int64_t>(number));
    return nlohmann::json(number);
}

// Nulls and empty objects give no row: {"a":{"b":1},"c":null} under "/x" becomes the single row
// "/x/a/b" with text "1".
void FlattenInto(const nlohmann::json& value, const std::string& prefix,
                 std::vector<std::pair<std::string, std::string>>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            FlattenInto(it.value(), prefix + "/" + it.key(), out);
    } else if (!value.is_null()) {
        out.emplace_back(prefix,
                         value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}
}  // namespace

std::vector<std::pair<std::string, std::string>> TreeRows::Flatten(const nlohmann::json& value,
                                                                   const std::string& storeKey) {
    std::vector<std::pair<std::string, std::string>> rows;
    FlattenInto(TreeJson::Normalize(value), storeKey, rows);
    return rows;
}

// "0" is the character right after "/" in ASCII, so the range from "/a/" up to but not including
// "/a0" holds "/a/b" and leaves out "/a", "/a-b" and "/ab". The end must be exclusive, since "/a0"
// can be a sibling.
std::pair<std::string, std::string> TreeRows::DescendantRange(const std::string& storeKey) {
    return {storeKey + "/", storeKey + "0"};
}

// Root first and the node itself last: a/b gives "", "/a", "/a/b".
std::vector<std::string> TreeRows::SelfAndAncestors(const TreePath& path) {
    std::vector<std::string> keys = {""};
    std::string key;
    for (const auto& part : path.Keys()) {
        key += "/" + part;
        keys.push_back(key);
    }
    return keys;
}

// Tests every condition before the first write and stops at the first failure. Steps already
// carried out are not undone here, so on false the caller has to discard them.
bool TreeRows::Apply(const TreeRequest& request, const Steps& steps, TreeOutcome* outcome) {
    for (const auto& condition : request.conditions) {
        int exists = steps.exists(condition.instance, condition.path, &outcome->error);
        if (exists < 0) return false;
        // conditionFailed sets a refused request apart from a store error, which fills in the
        // error text alone.
        if ((exists == 1) != condition.mustExist) {
            outcome->conditionFailed = true;
            outcome->error = condition.mustExist ? "node does not exist" : "node already exists";
            return false;
        }
    }
    for (const TreeWrite& write : request.writes) {
        if (write.kind == TreeWrite::Kind::Set) {
            if (!steps.set(write.instance, write.path, write.value, &outcome->error)) return false;
            continue;
        }
        if (!write.value.is_object()) {
            outcome->error = "update needs an object";
            return false;
        }
        // Each member name is itself a path below the written node, so "bot_000/points" sets that
        // one leaf and leaves the bot's other fields alone. An empty object writes nothing.
        for (auto it = write.value.begin(); it != write.value.end(); ++it) {
            auto tail = TreePath::Parse(it.key(), &outcome->error);
            if (!tail ||
                !steps.set(write.instance, write.path.Concat(*tail), it.value(), &outcome->error))
                return false;
        }
    }
    return true;
}

bool TreeRows::Add(std::string_view rowPath, std::string_view text, std::string* error) {
    auto simple = ParseSimpleLeaf(text);
    // With exceptions off, malformed text gives a discarded value, tested next.
    nlohmann::json leaf = simple ? std::move(*simple) : nlohmann::json::parse(text, nullptr, false);
    if (leaf.is_discarded()) {
        if (error) *error = "store: damaged value at " + std::string(rowPath);
        return false;
    }
    // A path no longer than the node's key is the node's own row, so the leaf is the whole value.
    if (rowPath.size() <= key_.size()) {
        value_ = std::move(leaf);
        return true;
    }
    // Walk the relative path, creating objects on the way.
    nlohmann::json* node = &value_;
    // Skips the node's key and the slash after it: for key "/a" and row "/a/b/c" the walk starts
    // at 3 and visits "b", then "c".
    size_t pos = key_.size() + 1;
    while (true) {
        size_t slash = rowPath.find('/', pos);
        std::string part(rowPath.substr(
            pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos));
        // A null just created, or a scalar in the way, becomes an object so the next part can go
        // below it.
        if (!node->is_object()) *node = nlohmann::json::object();
        node = &(*node)[part];
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    *node = std::move(leaf);
    return true;
}

// Row paths do not tell arrays from objects and Add creates just objects, hence the conversion
// here. value_ is moved out, so this is the last call for a set of rows.
nlohmann::json TreeRows::Take() {
    return TreeValues::ArraysFromObjects(std::move(value_));
}

}  // namespace twinsight::cloud
