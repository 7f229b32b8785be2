#include "TreePath.h"

#include <algorithm>
#include <cmath>

namespace twinsight::cloud {

namespace {

// A key that reads as a whole number sorts by its value. Limited to 18
// digits so the value fits a 64-bit integer.
std::optional<long long> KeyNumber(const std::string& key) {
    if (key.empty() || key.size() > 18) return std::nullopt;
    size_t start = key[0] == '-' ? 1 : 0;
    if (start == key.size()) return std::nullopt;
    if (key[start] == '0' && key.size() > start + 1) return std::nullopt;
    if (start == 1 && key == "-0") return std::nullopt;
    long long v = 0;
    for (size_t i = start; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
        v = v * 10 + (key[i] - '0');
    }
    return start ? -v : v;
}

void DumpInto(const nlohmann::json& value, std::string& out) {
    if (value.is_object()) {
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(&it.key());
        std::sort(keys.begin(), keys.end(),
                  [](const std::string* a, const std::string* b) { return TreePath::KeyLess(*a, *b); });
        out += '{';
        bool first = true;
        for (const std::string* key : keys) {
            if (!first) out += ',';
            first = false;
            out += nlohmann::json(*key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += ':';
            DumpInto(value.at(*key), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            DumpInto(value[i], out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace

bool TreePath::IsValidKey(std::string_view key, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (key.empty()) return fail("empty key");
    if (key == "..") return fail("path may not contain \"..\"");
    if (key.size() > 768) return fail("key longer than 768 bytes");
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) return fail("key contains a control character");
        if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/')
            return fail("key \"" + std::string(key) + "\" contains one of . $ # [ ] /");
    }
    return true;
}

std::optional<TreePath> TreePath::Parse(std::string_view text, std::string* error) {
    std::vector<std::string> keys;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t slash = text.find('/', pos);
        if (slash == std::string_view::npos) slash = text.size();
        std::string_view key = text.substr(pos, slash - pos);
        if (!key.empty()) {
            if (!IsValidKey(key, error)) return std::nullopt;
            keys.emplace_back(key);
        }
        pos = slash + 1;
    }
    if (keys.size() > 32) {
        if (error) *error = "path deeper than 32 levels";
        return std::nullopt;
    }
    return TreePath(std::move(keys));
}

bool TreePath::ValidateValueKeys(const nlohmann::json& value, std::string* error) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!IsValidKey(it.key(), error)) return false;
            if (!ValidateValueKeys(it.value(), error)) return false;
        }
    } else if (value.is_array()) {
        for (const auto& item : value)
            if (!ValidateValueKeys(item, error)) return false;
    }
    return true;
}

bool TreePath::KeyLess(const std::string& a, const std::string& b) {
    auto na = KeyNumber(a);
    auto nb = KeyNumber(b);
    if (na && nb) return *na < *nb;
    if (na) return true;
    if (nb) return false;
    return a < b;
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

bool TreePath::StartsWith(const TreePath& other) const {
    if (other.keys_.size() > keys_.size()) return false;
    return std::equal(other.keys_.begin(), other.keys_.end(), keys_.begin());
}

TreePath TreePath::After(const TreePath& prefix) const {
    return TreePath(std::vector<std::string>(keys_.begin() + static_cast<long>(prefix.keys_.size()), keys_.end()));
}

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

std::string TreeJson::Dump(const nlohmann::json& value) {
    std::string out;
    DumpInto(value, out);
    return out;
}

nlohmann::json TreeJson::Normalize(const nlohmann::json& value) {
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            nlohmann::json child = Normalize(it.value());
            if (!child.is_null()) out[it.key()] = std::move(child);
        }
        return out.empty() ? nlohmann::json() : out;
    }
    if (value.is_array()) {
        // Lists are kept as objects keyed by index, so a gap stays a gap.
        nlohmann::json out = nlohmann::json::object();
        for (size_t i = 0; i < value.size(); ++i) {
            nlohmann::json child = Normalize(value[i]);
            if (!child.is_null()) out[std::to_string(i)] = std::move(child);
        }
        return out.empty() ? nlohmann::json() : out;
    }
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return nlohmann::json();
    return value;
}

nlohmann::json TreeJson::At(const nlohmann::json& value, const TreePath& path) {
    const nlohmann::json* node = &value;
    for (const auto& key : path.Keys()) {
        if (node->is_object()) {
            auto it = node->find(key);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            auto n = KeyNumber(key);
            if (!n || *n < 0 || static_cast<size_t>(*n) >= node->size()) return nullptr;
            node = &(*node)[static_cast<size_t>(*n)];
        } else {
            return nullptr;
        }
    }
    return *node;
}

nlohmann::json TreeJson::ArraysFromObjects(nlohmann::json value) {
    if (!value.is_object()) return value;
    long long maxKey = -1;
    bool allNumbers = !value.empty();
    for (auto it = value.begin(); it != value.end(); ++it) {
        it.value() = ArraysFromObjects(std::move(it.value()));
        auto n = KeyNumber(it.key());
        if (!n || *n < 0 || *n > 100000) {
            allNumbers = false;
        } else {
            maxKey = std::max(maxKey, *n);
        }
    }
    if (!allNumbers || static_cast<long long>(value.size()) * 2 <= maxKey + 1) return value;
    nlohmann::json out = nlohmann::json::array();
    for (long long i = 0; i <= maxKey; ++i) {
        auto it = value.find(std::to_string(i));
        out.push_back(it == value.end() ? nlohmann::json() : std::move(*it));
    }
    return out;
}

std::optional<nlohmann::json> TreeJson::Parse(const std::string& text, std::string* error) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = "invalid JSON body";
        return std::nullopt;
    }
    return value;
}

}  // namespace twinsight::cloud
