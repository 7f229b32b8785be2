/*
 * Reads loosely typed JSON with defaults, draws random values, answers connection and account
 * questions, and classifies the screen shape. The numeric JSON readers share one path: Member
 * filters out absent data, AsWhole or AsNumber converts, and a failed conversion is logged by
 * WarnConversion before the default is returned. The connection and account queries first consult
 * hooks kept in function-local statics, which the setters replace; with an empty hook each query
 * has its own fallback.
 */
#include "core/Utils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <optional>
#include <random>

#include "core/Extensions.h"
#include "core/PopupRequest.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/AuthCredential.h"
#include "platform/cloud/AuthUser.h"
#include "platform/engine/Screen.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"

namespace twinsight {

namespace {

// Looks up key in an object; null for data that is no object, a missing key
// or a null value (all of which mean "take the default").
const nlohmann::json* Member(const nlohmann::json& data, const std::string& key) {
    if (!data.is_object()) return nullptr;
    auto it = data.find(key);
    if (it == data.end() || it->is_null()) return nullptr;
    // Points into the caller's document, so the result must not outlive data or a change to it.
    return &*it;
}

void WarnConversion(const std::string& key, const nlohmann::json& value, const char* kind) {
    Log::Warn("json value \"" + key + "\" is not " + kind + ": " + value.dump());
}

// Only narrows the view, so the result still refers to the caller's text. The casts to unsigned
// char are needed because std::isspace is undefined for negative char values.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole-number reading of a value, if it has one: integers, finite
// numbers (rounded half to even), booleans and decimal texts.
std::optional<long long> AsWhole(const nlohmann::json& v) {
    // Tested before is_number_integer, which is also true for unsigned values: above LLONG_MAX,
    // the signed read would turn them negative instead of reporting no value.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(LLONG_MAX)) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Converting a double outside the range of long long is undefined. The limit 9.2e18 sits a
        // little below LLONG_MAX (about 9.223e18), so whatever passes can be cast; NaN and the
        // infinities are turned away first.
        if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) return std::nullopt;
        // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
        return static_cast<long long>(std::nearbyint(d));
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string_view s = Trim(v.get_ref<const std::string&>());
        long long out = 0;
        const char* begin = s.data();
        // from_chars accepts a leading minus but no plus, so the plus is stepped over by hand.
        if (!s.empty() && s.front() == '+') ++begin;
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
        // The whole trimmed text must be consumed: " 42 " gives 42, while "1.5" stops at the point
        // and gives nothing, although the JSON number 1.5 rounds to 2. A text too large for long
        // long sets ec and fails as well.
        if (ec == std::errc() && end == s.data() + s.size() && begin != end) return out;
    }
    return std::nullopt;
}

std::optional<double> AsNumber(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) {
        const std::string_view s = Trim(v.get_ref<const std::string&>());
        double out = 0;
        const char* begin = s.data();
        if (!s.empty() && s.front() == '+') ++begin;
        // The floating-point form also takes fractions and exponents, so "1e3" reads as 1000 here
        // but is refused by AsWhole.
        auto [end, ec] = std::from_chars(begin, s.data() + s.size(), out);
        if (ec == std::errc() && end == s.data() + s.size() && begin != end) return out;
    }
    return std::nullopt;
}

// One row of the shape table: ratio is what the search compares, while aspect and type are just
// handed back with it.
struct ShapeRow {
    float ratio;
    Utils::ScreenAspect aspect;
    Utils::ScreenType type;
};

// Ratios fall from row to row, so when GameScreenType meets a tie and keeps the later row, the
// smaller ratio wins.
constexpr std::array<ShapeRow, 10> kShapes = {{
    {2.33f, Utils::ScreenAspect::a21_9, Utils::ScreenType::Vert},
    {2.16f, Utils::ScreenAspect::a19d5_9, Utils::ScreenType::Vert},
    {2.11f, Utils::ScreenAspect::a19_9, Utils::ScreenType::Vert},
    {2.05f, Utils::ScreenAspect::a18d5_9, Utils::ScreenType::Vert},
    {2.0f, Utils::ScreenAspect::a18_9, Utils::ScreenType::Vert},
    {1.77f, Utils::ScreenAspect::a16_9, Utils::ScreenType::Hor},
    {1.66f, Utils::ScreenAspect::a5_3, Utils::ScreenType::Hor},
    {1.6f, Utils::ScreenAspect::a16_10, Utils::ScreenType::Hor},
    {1.5f, Utils::ScreenAspect::a3_2, Utils::ScreenType::Hor},
    {1.33f, Utils::ScreenAspect::a4_3, Utils::ScreenType::Pad},
}};

// This accessor and the two after it build their hook on first use, so a setter may run before
// anything else here has. An empty function means no hook is installed.
std::function<bool()>& InternetChecker() {
    static std::function<bool()> checker;
    return checker;
}
std::function<void()>& NoInternetPopupHandler() {
    static std::function<void()> handler;
    return handler;
}
std::function<bool(const std::string&)>& LinkedProviderCheck() {
    static std::function<bool(const std::string&)> check;
    return check;
}

}  // namespace

std::int32_t Utils::GetValueInt(const nlohmann::json& data, const std::string& key,
                                std::int32_t def) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return def;
    const auto whole = AsWhole(*v);
    // The range is checked while the value is still 64 bits wide: 3000000000 passes AsWhole but
    // gives def and a warning here, where a plain cast would have wrapped.
    if (!whole || *whole < INT32_MIN || *whole > INT32_MAX) {
        WarnConversion(key, *v, "a 32-bit integer");
        return def;
    }
    return static_cast<std::int32_t>(*whole);
}

std::int64_t Utils::GetValueLong(const nlohmann::json& data, const std::string& key,
                                 std::int64_t def) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return def;
    const auto whole = AsWhole(*v);
    if (!whole) {
        WarnConversion(key, *v, "an integer");
        return def;
    }
    return static_cast<std::int64_t>(*whole);
}

float Utils::GetValueFloat(const nlohmann::json& data, const std::string& key, float def) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return def;
    const auto number = AsNumber(*v);
    if (!number) {
        WarnConversion(key, *v, "a number");
        return def;
    }
    // Narrowing to float keeps about seven significant digits, so 16777217 becomes 16777216.
    return static_cast<float>(*number);
}

std::string Utils::GetValueString(const nlohmann::json& data, const std::string& key,
                                  const std::string& def) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return def;
    if (v->is_string()) return v->get<std::string>();
    return v->dump();
}

bool Utils::GetValueBool(const nlohmann::json& data, const std::string& key, bool def) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return def;
    if (v->is_boolean()) return v->get<bool>();
    // Any number other than zero counts as true, including 0.5 and negatives.
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) {
        // Only the two words are understood, in any letter case and with outer spaces allowed. The
        // text "1" gives def and a warning, unlike the number 1.
        const std::string text = ToLower(Trim(v->get_ref<const std::string&>()));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    WarnConversion(key, *v, "a boolean");
    return def;
}

// Returns a copy the caller may keep or change, and says nothing about a value of the wrong kind;
// FindList avoids the copy and logs that case.
nlohmann::json Utils::GetValueList(const nlohmann::json& data, const std::string& key) {
    const nlohmann::json* v = Member(data, key);
    if (v != nullptr && v->is_array()) return *v;
    return nlohmann::json::array();
}

const nlohmann::json* Utils::FindList(const nlohmann::json& data, const std::string& key,
                                      std::string_view where) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return nullptr;
    if (v->is_array()) return v;
    Log::Warn(std::string(where) + ": \"" + key + "\" is not an array (" + v->type_name() +
              "); taken as empty");
    return nullptr;
}

const nlohmann::json* Utils::GetValueDict(const nlohmann::json& data, const std::string& key) {
    const nlohmann::json* v = Member(data, key);
    return (v != nullptr && v->is_object()) ? v : nullptr;
}

Vec3 Utils::GetValueVector3(const nlohmann::json& data, const std::string& key) {
    const nlohmann::json* v = Member(data, key);
    if (v == nullptr) return {};
    // All three elements must be real JSON numbers. An array of another length, or one with a
    // numeric text in it, falls through to the warning and the zero vector.
    if (v->is_array() && v->size() == 3 && (*v)[0].is_number() && (*v)[1].is_number() &&
        (*v)[2].is_number())
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    if (v->is_object()) {
        // Components are read one at a time, so a missing one is silently 0 while the others are
        // kept, and numeric texts are accepted here.
        return {GetValueFloat(*v, "x", 0.0f), GetValueFloat(*v, "y", 0.0f),
                GetValueFloat(*v, "z", 0.0f)};
    }
    WarnConversion(key, *v, "a 3-vector");
    return {};
}

double Utils::GetRandomDouble(double minimum, double maximum) {
    return minimum + (maximum - minimum) * Extensions::NextDouble();
}

int Utils::GetRandomInt(int minimum, int maximum) {
    return static_cast<int>(Extensions::NextInt(minimum, maximum));
}

std::string Utils::RandomString(int length) {
    static constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    // NextInt includes both bounds, so the upper one is the last index, 61 for these 62
    // characters. A length of zero or less gives an empty text.
    for (int i = 0; i < length; ++i)
        out += kChars[static_cast<std::size_t>(Extensions::NextInt(0, kChars.size() - 1))];
    return out;
}

std::string Utils::GenerateNonce(int length) {
    static constexpr std::string_view kChars =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Bypasses the Extensions generator, so seeding that one for a test does not make nonces
    // repeat.
    std::random_device device;
    std::uniform_int_distribution<int> position(0, 60);
    std::string out;
    for (int i = 0; i < length; ++i) out += kChars[static_cast<std::size_t>(position(device))];
    return out;
}

bool Utils::IsHasInternet(bool shopPopupError) {
    const auto& checker = InternetChecker();
    const bool online = checker ? checker() : false;
    // The popup is only a side effect: the caller still gets false and must stop its own online
    // work.
    if (!online && shopPopupError) ShowNoInternetPopup();
    return online;
}

void Utils::ShowNoInternetPopup() {
    const auto& handler = NoInternetPopupHandler();
    if (handler) {
        handler();
        return;
    }
    // The result is ignored, so without an opener the sole trace is the log line from Show.
    PopupRequest::Show("PopupError", {{"type", "NoInternet"}});
}

bool Utils::IsLinkedFacebook() {
    return IsLinked(AuthCredential::kFacebookProviderId);
}

bool Utils::IsLinkedApple() {
    return IsLinked(AuthCredential::kAppleProviderId);
}

bool Utils::IsLinked(const std::string& providerId) {
    const auto& check = LinkedProviderCheck();
    // An installed check decides alone, and the account system is not consulted at all.
    if (check) return check(providerId);
    const std::shared_ptr<Auth> auth = Auth::DefaultInstance();
    // No account service and no signed-in user both count as "not linked", not as an error.
    if (!auth) return false;
    const std::optional<AuthUser> user = auth->CurrentUser();
    return user.has_value() && user->HasProvider(providerId);
}

void Utils::SetInternetChecker(std::function<bool()> checker) {
    InternetChecker() = std::move(checker);
}
void Utils::SetNoInternetPopupHandler(std::function<void()> handler) {
    NoInternetPopupHandler() = std::move(handler);
}
void Utils::SetLinkedProviderCheck(std::function<bool(const std::string&)> check) {
    LinkedProviderCheck() = std::move(check);
}

bool Utils::IsValidName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    // Works on bytes, so each byte of a non-ASCII UTF-8 letter fails every range and the name is
    // refused.
    for (unsigned char c : name) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                        (c >= 'A' && c <= 'Z') || c == '_' || c == '\\';
        if (!ok) return false;
    }
    return true;
}

void Utils::SetPosition(View& target, float x, float y, float z, float localPosition) {
    target.SetWorldPosition({x, y, z});
    // Written last so that it replaces whatever local depth the world placement produced.
    target.Rect().localPosition.z = localPosition;
}

bool Utils::IsAndroid() {
#if defined(__ANDROID__)
    return true;
#else
    return false;
#endif
}

bool Utils::IsIos() {
#if defined(__APPLE__) && defined(TARGET_OS_IOS) && TARGET_OS_IOS
    return true;
#else
    return false;
#endif
}

std::string Utils::GetPlatform() {
    return IsAndroid() ? "android" : "ios";
}

Utils::ScreenShape Utils::GameScreenType(float width, float height) {
    // The floor of 1 keeps a zero height from dividing by zero.
    const float aspect = width / std::max(height, 1.0f);
    std::size_t chosen = 0;
    // Linear search for the smallest distance, starting from row 0. For 1920 x 1080 the aspect is
    // about 1.778, nearest to 1.77, so the result is a16_9 and Hor.
    for (std::size_t i = 1; i < kShapes.size(); ++i) {
        const float current = std::fabs(kShapes[chosen].ratio - aspect);
        const float candidate = std::fabs(kShapes[i].ratio - aspect);
        // The negated comparison is what moves an equal distance on to the later row.
        if (!(current < candidate)) chosen = i;
    }
    return {kShapes[chosen].ratio, kShapes[chosen].aspect, kShapes[chosen].type};
}

Utils::ScreenShape Utils::GameScreenType(bool /*safeArea*/) {
    const Screen& screen = Screen::Main();
    return GameScreenType(static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
}

// Changes ASCII letters only and ignores the locale, so bytes of multi-byte characters pass
// through intact.
std::string Utils::ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace twinsight
