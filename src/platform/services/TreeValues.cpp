/*
 * Converts JSON between the shape a tree stores and the shape readers expect. Parse screens raw
 * text and builds the value, Normalize turns lists into index-keyed objects and prunes what is
 * empty, and ArraysFromObjects rebuilds lists where the keys are dense enough. Both conversions
 * recurse with a depth counter that starts at 0 and stops at the same limit. Child looks up one
 * level in either shape.
 */
#include "platform/services/TreeValues.h"

#include <algorithm>
#include <cmath>

#include "platform/services/TreeKeys.h"

namespace twinsight {

namespace {

nlohmann::json NormalizeAt(const nlohmann::json& value, size_t depth) {
    if (value.is_object() || value.is_array()) {
        // The null makes the parent drop this child; plain values at the same depth are still
        // kept.
        if (depth >= TreeValues::kMaxWalkDepth) return nlohmann::json();
        // Lists are kept as objects keyed by index, so a gap stays a gap.
        nlohmann::json out = nlohmann::json::object();
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                nlohmann::json child = NormalizeAt(it.value(), depth + 1);
                if (!child.is_null()) out[it.key()] = std::move(child);
            }
        } else {
            for (size_t i = 0; i < value.size(); ++i) {
                nlohmann::json child = NormalizeAt(value[i], depth + 1);
                if (!child.is_null()) out[std::to_string(i)] = std::move(child);
            }
        }
        // Emptiness travels upwards: in {"a":{"b":null}} the member b is dropped, a is left empty
        // and becomes null, and so the whole value is null.
        return out.empty() ? nlohmann::json() : out;
    }
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return nlohmann::json();
    return value;
}

nlohmann::json ArraysAt(nlohmann::json value, size_t depth) {
    if (!value.is_object() || depth >= TreeValues::kMaxWalkDepth) return value;
    long long maxKey = -1;
    bool allNumbers = !value.empty();
    for (auto it = value.begin(); it != value.end(); ++it) {
        // Children are converted before this level is judged, and the loop goes on after a key has
        // ruled out a list, because the remaining children still need converting.
        it.value() = ArraysAt(std::move(it.value()), depth + 1);
        auto n = TreeKeys::Number(it.key());
        if (!n || *n < 0 || *n > 100000) {
            allNumbers = false;
        } else {
            maxKey = std::max(maxKey, *n);
        }
    }
    // Sparse keys stay an object, so a few far-apart indexes never turn into
    // a long list of nulls.
    if (!allNumbers || static_cast<long long>(value.size()) * 2 <= maxKey + 1) return value;
    nlohmann::json out = nlohmann::json::array();
    for (long long i = 0; i <= maxKey; ++i) {
        // Finds each key by its printed index, which works because Number accepts only that
        // spelling.
        auto it = value.find(std::to_string(i));
        out.push_back(it == value.end() ? nlohmann::json() : std::move(*it));
    }
    return out;
}

}  // namespace

StatusOr<nlohmann::json> TreeValues::Parse(std::string_view text, size_t maxDepth) {
    auto fail = [](std::string why) -> StatusOr<nlohmann::json> {
        return Status::Failure(std::move(why));
    };
    // One pass over the bytes before parsing: the JSON reader builds nested
    // values of any depth, and it takes a NUL byte for the end of the text.
    size_t depth = 0;
    // Brackets inside strings must not count as nesting, and an escaped quote must not end the
    // string.
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (ch == '\0') return fail("invalid JSON: NUL byte in the text");
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // With maxDepth 2, "[[1]]" passes and the third bracket of "[[[1]]]" fails.
            if (++depth > maxDepth)
                return fail("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is not counted, which keeps the unsigned counter
            // from wrapping; the parser then rejects the text.
            --depth;
        }
    }
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return fail("invalid JSON");
    return value;
}

nlohmann::json TreeValues::Normalize(const nlohmann::json& value) {
    return NormalizeAt(value, 0);
}

nlohmann::json TreeValues::ArraysFromObjects(nlohmann::json value) {
    return ArraysAt(std::move(value), 0);
}

// The result points into `value` and is valid only while that is alive and unchanged. A gap in a
// list yields a pointer to a JSON null, not a null pointer.
const nlohmann::json* TreeValues::Child(const nlohmann::json& value, const std::string& key) {
    if (value.is_object()) {
        auto it = value.find(key);
        return it == value.end() ? nullptr : &*it;
    }
    if (value.is_array()) {
        auto n = TreeKeys::Number(key);
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        if (n && *n >= 0 && static_cast<size_t>(*n) < value.size())
            return &value[static_cast<size_t>(*n)];
    }
    return nullptr;
}

}  // namespace twinsight
