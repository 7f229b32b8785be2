#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twinsight {

// Turns text keys into display texts in the device language. The texts of
// a language live in the resource "Localization/" + the language's English
// name (Localization/English.json, Localization/German.json, ...); a
// language without a resource, or with a resource that is not a JSON
// object, falls back to English, and a key without a text shows itself.
//
// Keys are a group and a name joined by a colon ("buttons:ok",
// "popup_error:no_internet_title"). Screens look texts up with
//
//     ScreenText::Localized("buttons:ok")
//
// and a test fails when English.json or German.json lacks a key passed to
// it as a literal, any literal of the form "group:name" of a known group
// (keys kept in tables), or a template's LocalizedLabel key. Of a key built
// at run time only its literal start ("popup_island:island_name_") is
// checked: list such keys in both files by hand.
class Localization {
  public:
    // Finds the file of a resource path ("Localization/German"), or nullopt.
    using Resolver =
        std::function<std::optional<std::filesystem::path>(const std::string& resource)>;

    // The language the player chose (the preference kLanguagePreference),
    // else the device language from the environment (LC_ALL, then
    // LC_MESSAGES, then LANG); texts found through the game's resource paths.
    Localization();
    // The preferences key of the player's language choice (an English
    // language name such as "German"); absent: the device language.
    static constexpr const char* kLanguagePreference = "language";
    // A given language, texts from the Localization folder under
    // resourcesDir (tests).
    Localization(std::string language, const std::filesystem::path& resourcesDir);
    Localization(std::string language, Resolver resolver);

    // The text for key; the key itself when there is none.
    std::string GetValueForKey(const std::string& key) const;

    // Fills the placeholders {0}, {1}, ... of a text with args in order; a
    // placeholder without an argument, and any other brace, stays as it is.
    static std::string Format(const std::string& text, const std::vector<std::string>& args);

    // The English name of the language of a locale text such as "de_DE.UTF-8"
    // or "de"; "English" for "C", "POSIX", empty or unknown codes.
    static std::string LanguageFromLocale(std::string_view locale);
    // The language named by the environment, as above.
    static std::string SystemLanguage();

    std::map<std::string, std::string> lang;
    std::string language;
    // The resource actually loaded ("Localization/German"), empty if none.
    std::string loadedResource;

  private:
    void Load(const Resolver& resolver);
    // Reads the named language's resource into lang; false when the file is
    // missing or is not a JSON object.
    bool LoadLanguage(const Resolver& resolver, const std::string& name);
};

}  // namespace twinsight
