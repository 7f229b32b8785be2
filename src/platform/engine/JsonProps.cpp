/*
 * Reads one typed property from a JSON object into a variable, under one contract for every type.
 * A missing key succeeds and leaves the variable alone, so the caller's present value serves as
 * the default. A value of the wrong type fails, sets an error that starts with the key, and also
 * leaves the variable alone. Callers chain the calls and stop at the first failure, so properties
 * read before it have already been changed.
 */
#include "platform/engine/JsonProps.h"

namespace twinsight {

bool JsonProps::Number(const nlohmann::json& j, const char* key, float& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Takes whole numbers as well as fractions. A key that is present with null is an error, not a
    // missing key.
    if (!it->is_number()) {
        error = std::string(key) + " must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool JsonProps::Int(const nlohmann::json& j, const char* key, int& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Looks at how the number is written, not only at its value: 3 passes, 3.0 does not.
    if (!it->is_number_integer()) {
        error = std::string(key) + " must be a whole number";
        return false;
    }
    out = it->get<int>();
    return true;
}

bool JsonProps::Bool(const nlohmann::json& j, const char* key, bool& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) {
        error = std::string(key) + " must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool JsonProps::Text(const nlohmann::json& j, const char* key, std::string& out,
                     std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        error = std::string(key) + " must be a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool JsonProps::Colour(const nlohmann::json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->is_string()) {
        // A string that is no colour falls through to the shared error at the end, as does an
        // array of the wrong size or content.
        if (auto c = Color::FromHex(it->get<std::string>())) {
            out = *c;
            return true;
        }
    } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // All elements are checked before one is read, because get<float> throws on a value such
        // as a string.
        bool numbers = true;
        for (const auto& v : *it) numbers = numbers && v.is_number();
        if (numbers) {
            // Three numbers give an opaque colour: [1, 0.5, 0] gets alpha 1. Values are taken as
            // they are, without clamping to 0..1.
            out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                   it->size() == 4 ? (*it)[3].get<float>() : 1.0f};
            return true;
        }
    }
    error = std::string(key) + " must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]";
    return false;
}

bool JsonProps::Vector2(const nlohmann::json& j, const char* key, Vec2& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // The order matters: the elements may be indexed only once the value is known to be an array
    // of two.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        error = std::string(key) + " must be [x, y]";
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

}  // namespace twinsight
