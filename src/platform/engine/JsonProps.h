#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Vector.h"

namespace twinsight {

// Readers for the properties of built-in components in templates. Each
// leaves `out` alone when the key is absent and returns false (with `error`
// set) when the value has the wrong kind.
struct JsonProps {
    static bool Number(const nlohmann::json& j, const char* key, float& out, std::string& error);
    static bool Int(const nlohmann::json& j, const char* key, int& out, std::string& error);
    static bool Bool(const nlohmann::json& j, const char* key, bool& out, std::string& error);
    static bool Text(const nlohmann::json& j, const char* key, std::string& out,
                     std::string& error);
    // "#RRGGBB" / "#RRGGBBAA" or [r, g, b(, a)] with components 0..1.
    static bool Colour(const nlohmann::json& j, const char* key, Color& out, std::string& error);
    static bool Vector2(const nlohmann::json& j, const char* key, Vec2& out, std::string& error);
};

}  // namespace twinsight
