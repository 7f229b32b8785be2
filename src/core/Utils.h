#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/EnumNames.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class View;

// Small operations shared by many parts of the game: readers for generic
// JSON values with defaults, enumeration parsing, random values and texts,
// the connection check, account-provider checks, name validation, the
// platform name and the classification of the screen shape.
//
// The JSON readers never throw and never crash on a value of the wrong kind:
// data that is not an object, a missing key or a null value gives the
// default; a value that cannot be converted gives the default and a warning
// in the log.
class Utils {
  public:
    enum class ScreenType { Pad = 0, Vert = 1, Hor = 2 };
    enum class ScreenAspect {
        a21_9 = 0,
        a19d5_9 = 1,
        a19_9 = 2,
        a18d5_9 = 3,
        a18_9 = 4,
        a16_9 = 5,
        a5_3 = 6,
        a16_10 = 7,
        a3_2 = 8,
        a4_3 = 9
    };
    struct ScreenShape {
        float ratio;  // the table ratio of the chosen row
        ScreenAspect aspect;
        ScreenType type;
    };

    // --- JSON readers (data is usually an object from a JSON file or the
    // cloud database). Numbers, numeric texts and booleans convert to each
    // other; integers out of the 32-bit range give the default.
    static std::int32_t GetValueInt(const nlohmann::json& data, const std::string& key,
                                    std::int32_t def);
    static std::int64_t GetValueLong(const nlohmann::json& data, const std::string& key,
                                     std::int64_t def);
    static float GetValueFloat(const nlohmann::json& data, const std::string& key, float def);
    // Texts as they are; numbers and booleans as their JSON text; objects and
    // arrays as compact JSON.
    static std::string GetValueString(const nlohmann::json& data, const std::string& key,
                                      const std::string& def);
    static bool GetValueBool(const nlohmann::json& data, const std::string& key, bool def);
    // The value when it is an array, otherwise a new empty array.
    static nlohmann::json GetValueList(const nlohmann::json& data, const std::string& key);
    // The array under key (pointing into data), or null when the key is
    // missing or null; a value of another kind is null too and is reported
    // in the log as a malformed member of `where` (for records whose lists
    // must be arrays, such as the games record).
    static const nlohmann::json* FindList(const nlohmann::json& data, const std::string& key,
                                          std::string_view where);
    // The value when it is an object (pointing into data), otherwise null.
    static const nlohmann::json* GetValueDict(const nlohmann::json& data, const std::string& key);
    // The value as a vector: an array of three numbers or an object with
    // "x", "y", "z"; otherwise the zero vector.
    static Vec3 GetValueVector3(const nlohmann::json& data, const std::string& key);

    // Parses a member name without regard to case, or a decimal number that
    // is the value of a member; anything else gives defaultValue.
    template <NamedEnum E>
    static E ParseEnum(std::string_view value, E defaultValue);
    // The member's name; "" for a value that is no member.
    template <NamedEnum E>
    static std::string EnumToString(E value);

    // --- Random values, all drawn from the process-wide generator of
    // Extensions (seedable for tests).
    // minimum + (maximum - minimum) * a uniform value in [0, 1).
    static double GetRandomDouble(double minimum, double maximum);
    // A uniform whole number from minimum to maximum, both included (the
    // bounds are swapped when given the wrong way round).
    static int GetRandomInt(int minimum, int maximum);
    // length characters of A-Z, a-z, 0-9 (request ids of statistics).
    static std::string RandomString(int length);
    // length characters, each at a uniform position 0..60 of
    // "a-z A-Z 0-9" (so '9' never appears). Drawn from the operating
    // system's random source, since a nonce must not be predictable.
    static std::string GenerateNonce(int length);

    // --- Connection and accounts. The connectivity checker installs its
    // answer here when it starts (SetInternetChecker); until then the game
    // counts as offline.
    // The connectivity checker's "internet" flag; false without a checker.
    // When false and shopPopupError is true, ShowNoInternetPopup() runs.
    static bool IsHasInternet(bool shopPopupError);
    // Opens the error popup (type 14) with "type" = "NoInternet", or runs the
    // handler installed with SetNoInternetPopupHandler instead (tests).
    static void ShowNoInternetPopup();
    // Whether the signed-in account (cloud accounts) has the social network's
    // or Apple's provider linked; false when signed out.
    static bool IsLinkedFacebook();
    static bool IsLinkedApple();
    static bool IsLinked(const std::string& providerId);
    static void SetInternetChecker(std::function<bool()> checker);
    static void SetNoInternetPopupHandler(std::function<void()> handler);
    // Replaces the account lookup of IsLinked (tests); null restores it.
    static void SetLinkedProviderCheck(std::function<bool(const std::string& providerId)> check);

    // --- Other operations.
    // False for an empty name; otherwise whether the whole name is 1 to 10
    // characters among ASCII letters, digits, the backslash and the
    // underscore.
    static bool IsValidName(const std::string& name);
    // Puts the view at world position (x, y, z), then sets its local depth
    // to localPosition, keeping its local x and y.
    static void SetPosition(View& target, float x, float y, float z, float localPosition);
    static bool IsAndroid();
    static bool IsIos();
    // "android" on Android, "ios" on every other platform (statistics).
    static std::string GetPlatform();
    // Classifies width / height by the nearest row of the screen shape table
    // (on equal distance the later row wins). A portrait screen is a Pad.
    static ScreenShape GameScreenType(float width, float height);
    // The same for the main screen; the desktop has no safe area, so both
    // forms measure the whole screen.
    static ScreenShape GameScreenType(bool safeArea);

    static std::string ToLower(std::string_view text);
};

template <NamedEnum E>
E Utils::ParseEnum(std::string_view value, E defaultValue) {
    const auto names = EnumNamesOf(defaultValue);
    const std::string wanted = ToLower(value);
    for (const auto& entry : names) {
        if (ToLower(entry.name) == wanted) return entry.value;
    }
    std::string_view digits = value;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
        digits.remove_prefix(1);
    while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
        digits.remove_suffix(1);
    long long number = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
        for (const auto& entry : names) {
            if (static_cast<long long>(static_cast<std::underlying_type_t<E>>(entry.value)) ==
                number)
                return entry.value;
        }
    }
    return defaultValue;
}

template <NamedEnum E>
std::string Utils::EnumToString(E value) {
    for (const auto& entry : EnumNamesOf(value)) {
        if (entry.value == value) return std::string(entry.name);
    }
    return "";
}

inline std::span<const EnumName<Utils::ScreenType>> EnumNamesOf(Utils::ScreenType) {
    static constexpr EnumName<Utils::ScreenType> names[] = {{"Pad", Utils::ScreenType::Pad},
                                                            {"Vert", Utils::ScreenType::Vert},
                                                            {"Hor", Utils::ScreenType::Hor}};
    return names;
}

}  // namespace twinsight
