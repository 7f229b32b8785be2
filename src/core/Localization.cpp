/*
 * Loads one language's key-to-text table from JSON and answers lookups from it. Each constructor
 * settles the language and a resolver from resource name to file, then calls Load, which tries
 * that language and after it English through LoadLanguage. Lookups never fail: a key without a
 * text comes back unchanged. The static helpers work without an instance, turning locale codes
 * into language names and filling placeholders.
 */
#include "core/Localization.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "core/App.h"
#include "core/Utils.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "platform/services/ResourcePaths.h"

namespace twinsight {

namespace {

// Several codes may share a name, as "nb", "nn" and "no" do. The name doubles as the resource's
// file name, so changing one here changes which file is loaded.
struct LanguageName {
    std::string_view code;
    std::string_view name;
};

// ISO 639-1 codes of the languages a phone commonly reports.
constexpr LanguageName kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},        {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},         {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},       {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fi", "Finnish"},       {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"hu", "Hungarian"},     {"id", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},    {"ja", "Japanese"},      {"ko", "Korean"},     {"lt", "Lithuanian"},
    {"lv", "Latvian"},    {"nb", "Norwegian"},     {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sv", "Swedish"},    {"th", "Thai"},          {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

constexpr const char* kFallbackLanguage = "English";

}  // namespace

Localization::Localization()
    : language(Prefs::Instance().GetString(kLanguagePreference, SystemLanguage())) {
    // Covers a preference that is present but empty. SystemLanguage always yields a name, so
    // language is never empty when Load runs.
    if (language.empty()) language = SystemLanguage();
    Load([](const std::string& resource) { return ResourcePaths::Find(resource); });
}

Localization::Localization(std::string language_, const std::filesystem::path& resourcesDir)
    : language(std::move(language_)) {
    // Returns a path without checking that it exists; LoadLanguage tests for the file itself.
    Load([resourcesDir](const std::string& resource) -> std::optional<std::filesystem::path> {
        return resourcesDir / (resource + ".json");
    });
}

Localization::Localization(std::string language_, Resolver resolver)
    : language(std::move(language_)) {
    Load(resolver);
}

std::string Localization::GetValueForKey(const std::string& key) const {
    auto it = lang.find(key);
    return it == lang.end() ? key : it->second;
}

// Works in a single pass and does not scan inserted arguments again, so a value containing "{0}"
// appears literally. "Level {0}" with {"14"} gives "Level 14".
std::string Localization::Format(const std::string& text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            // At least one and at most three characters between the braces, so the index stays
            // below 1000 and cannot overflow.
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                std::size_t index = 0;
                bool digits = true;
                for (std::size_t j = i + 1; j < close; ++j) {
                    if (text[j] < '0' || text[j] > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<std::size_t>(text[j] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // Moves to the closing brace; the loop's increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

std::string Localization::LanguageFromLocale(std::string_view locale) {
    // "de_DE.UTF-8@euro" -> "de"
    const std::size_t end = locale.find_first_of("_.@-");
    // Without a separator, end is npos and the whole text is the code. Region and script are
    // dropped, so "pt_BR" and "pt" both give Portuguese, while "C" becomes "c", matches no entry
    // and gives English.
    const std::string code = Utils::ToLower(locale.substr(0, end));
    for (const auto& entry : kLanguages) {
        if (entry.code == code) return std::string(entry.name);
    }
    return kFallbackLanguage;
}

std::string Localization::SystemLanguage() {
    // The first variable that is set and not empty decides, even if its code is unknown: LC_ALL=C
    // gives English although LANG may be de_DE.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return LanguageFromLocale(value);
    }
    return kFallbackLanguage;
}

// language keeps the requested name even when the English texts are used; loadedResource tells
// which were loaded. If both attempts fail, lang stays empty and GetValueForKey returns the keys.
void Localization::Load(const Resolver& resolver) {
    if (LoadLanguage(resolver, language)) return;
    if (language != kFallbackLanguage) {
        Log::Info("Localization: no usable texts for " + language + ", using " + kFallbackLanguage);
        if (LoadLanguage(resolver, kFallbackLanguage)) return;
    }
    Log::Error("Localization: no usable texts at all; keys are shown instead");
}

bool Localization::LoadLanguage(const Resolver& resolver, const std::string& name) {
    const std::string resource = "Localization/" + name;
    // Calling an empty std::function would throw, so a missing resolver counts as a resource not
    // found.
    const std::optional<std::filesystem::path> found = resolver ? resolver(resource) : std::nullopt;
    if (!found) return false;
    const std::filesystem::path& file = *found;
    std::error_code ec;
    // The error_code overload reports a failed file check as false instead of throwing. A missing
    // file gets no warning here, since Load logs the fallback.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Log::Warn("Localization: cannot read " + file.string());
        return false;
    }
    // With exceptions switched off, malformed text yields a discarded value, which the next test
    // turns down; an empty file ends up there too.
    const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::Warn("Localization: " + file.string() + " is not a JSON object; ignoring it");
        return false;
    }
    // Cleared only once the new data has parsed, so a failed attempt leaves lang and
    // loadedResource untouched.
    lang.clear();
    for (const auto& [key, value] : data.items()) {
        // Strings are taken through get because dump would keep their quotes; other kinds are
        // stored as their JSON text, so the number 5 becomes "5".
        lang[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
    loadedResource = resource;
    return true;
}

TS_REGISTER_MANAGER(Localization)

}  // namespace twinsight
