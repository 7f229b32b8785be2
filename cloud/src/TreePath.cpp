/*
 * Turns path text into lists of keys and back, and gives the rest of the cloud one way to write,
 * read and look into JSON values. Parse and ValidateValueKeys hold the two halves of a write, its
 * path and the keys inside its value, to TreeKeys::Check; the constructor, Child and Concat take
 * keys unchecked. Dump writes through DumpInto, which recurses with one serializer and one output
 * string.
 */
#include "TreePath.h"

#include <algorithm>

#include "platform/services/CloudPath.h"
#include "platform/services/TreeKeys.h"
#include "platform/services/TreeValues.h"

namespace twinsight::cloud {

namespace {

// The library's own writer, made once per answer and shared by all its
// scalars (making one per value asked the locale each time): what it writes
// is what json::dump writes.
using Serializer = nlohmann::detail::serializer<nlohmann::json>;

// A member name as JSON text. Most names need no escaping and are copied as
// they are; any other goes through the library's writer.
void DumpKey(const std::string& key, Serializer& serializer, std::string& out) {
    // The serializer was made over this same string, so its text and the pieces appended directly
    // come out in order. Its arguments ask for compact output with non-ASCII text left as UTF-8.
    if (!TreeJson::PlainText(key)) return serializer.dump(nlohmann::json(key), false, false, 0);
    out += '"';
    out += key;
    out += '"';
}

// An object or array at the depth limit is written as null, which bounds the recursion; scalars at
// that depth are still written.
void DumpInto(const nlohmann::json& value, Serializer& serializer, std::string& out, size_t depth) {
    if ((value.is_object() || value.is_array()) && depth >= TreeValues::kMaxWalkDepth) {
        out += "null";
    } else if (value.is_object()) {
        // Pointers spare a copy of every subtree while sorting; they stay good because value is
        // not changed meanwhile.
        std::vector<std::pair<const std::string*, const nlohmann::json*>> members;
        members.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace_back(&it.key(), &it.value());
        std::sort(members.begin(), members.end(),
                  [](const auto& a, const auto& b) { return TreeKeys::Less(*a.first, *b.first); });
        out += '{';
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first) out += ',';
            first = false;
            DumpKey(*key, serializer, out);
            out += ':';
            DumpInto(*member, serializer, out, depth + 1);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            DumpInto(value[i], serializer, out, depth + 1);
        }
        out += ']';
    } else {
        serializer.dump(value, false, false, 0);
    }
}

}  // namespace

// Text without keys, such as "" or "/", gives the root. Keys are checked before the depth, so a
// path that fails both reports the bad key. The error pointer may be null.
std::optional<TreePath> TreePath::Parse(std::string_view text, std::string* error) {
    std::vector<std::string> keys = CloudPath::Split(std::string(text));
    for (const auto& key : keys) {
        if (const Status checked = TreeKeys::Check(key); !checked) {
            if (error) *error = checked.Message();
            return std::nullopt;
        }
    }
    // Exactly 32 keys still pass.
    if (keys.size() > 32) {
        if (error) *error = "path deeper than 32 levels";
        return std::nullopt;
    }
    return TreePath(std::move(keys));
}

bool TreePath::ValidateValueKeys(const nlohmann::json& value, std::string* error) {
    // An explicit stack: the value may come from anywhere.
    std::vector<const nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        const nlohmann::json* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end(); ++it) {
                if (const Status checked = TreeKeys::Check(it.key()); !checked) {
                    if (error) *error = checked.Message();
                    return false;
                }
                // Keys of deeper objects are checked when their turn on the stack comes. Array
                // items are pushed too, since objects inside them have keys of their own.
                pending.push_back(&it.value());
            }
        } else if (node->is_array()) {
            for (const auto& item : *node) pending.push_back(&item);
        }
    }
    return true;
}

TreePath TreePath::Child(const std::string& key) const {
    TreePath p = *this;
    p.keys_.push_back(key);
    return p;
}

TreePath TreePath::Concat(const TreePath& tail) const {
    TreePath p = *this;
    p.keys_.insert(p.keys_.end(), tail.keys_.begin(), tail.keys_.end());
    return p;
}

// The size test has to come first, as std::equal reads as many keys from this path as other has.
// Whole keys are compared, so "/ab" is not below "/a".
bool TreePath::StartsWith(const TreePath& other) const {
    if (other.keys_.size() > keys_.size()) return false;
    return std::equal(other.keys_.begin(), other.keys_.end(), keys_.begin());
}

// Uses just the length of prefix and compares nothing, so StartsWith(prefix) must already hold:
// "a/b/c" after "a" is "b/c".
TreePath TreePath::After(const TreePath& prefix) const {
    return TreePath(std::vector<std::string>(keys_.begin() + static_cast<long>(prefix.keys_.size()),
                                             keys_.end()));
}

// Every key gets a leading "/", so all rows below a node begin with its store key plus "/";
// TreeRows::DescendantRange is built on that.
std::string TreePath::StoreKey() const {
    std::string out;
    for (const auto& k : keys_) {
        out += '/';
        out += k;
    }
    return out;
}

std::string TreePath::EventText() const {
    return keys_.empty() ? std::string("/") : StoreKey();
}

// The cast matters where char is signed: UTF-8 bytes would otherwise be negative. Empty text
// counts as plain.
bool TreeJson::PlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
    });
}

// With the replace handler, invalid UTF-8 becomes a replacement character instead of an exception.
std::string TreeJson::Dump(const nlohmann::json& value) {
    std::string out;
    Serializer serializer(nlohmann::detail::output_adapter<char>(out), ' ',
                          nlohmann::json::error_handler_t::replace);
    DumpInto(value, serializer, out, 0);
    return out;
}

nlohmann::json TreeJson::Normalize(const nlohmann::json& value) {
    return TreeValues::Normalize(value);
}

// Returns a copy. A missing child and a stored null look the same to the caller, and the root path
// gives the whole value.
nlohmann::json TreeJson::At(const nlohmann::json& value, const TreePath& path) {
    const nlohmann::json* node = &value;
    for (const auto& key : path.Keys()) {
        node = TreeValues::Child(*node, key);
        if (!node) return nullptr;
    }
    return *node;
}

std::optional<nlohmann::json> TreeJson::Parse(const std::string& text, std::string* error) {
    StatusOr<nlohmann::json> parsed = TreeValues::Parse(text, TreeValues::kMaxValueDepth);
    // The message is taken before Take moves out of parsed.
    if (!parsed && error) *error = parsed.Message();
    return std::move(parsed).Take();
}

}  // namespace twinsight::cloud
