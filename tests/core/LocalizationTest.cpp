/*
 * Checks how a language is chosen, loaded and used for text lookup, and that the project's own
 * text resources are complete. The first tests work on literals, environment variables and
 * temporary folders; the last two read the source tree named by TS_SOURCE_DIR and compare the keys
 * used there with the English and German files. Environment variables and resource roots are
 * process-wide, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "core/Localization.h"
#include "platform/services/Log.h"
#include "platform/services/ResourcePaths.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk when the
// function returns.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A file that cannot be opened reads as an empty string; the callers notice because an empty text
// does not parse as a JSON object.
std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only the language part counts, in either letter case: region, encoding and modifier are ignored,
// and "C", "POSIX", an empty or an unknown locale give English.
TEST(LocalizationTest, LanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "German"}, {"de", "German"},        {"en_US.UTF-8", "English"},
        {"fr_FR@euro", "French"},  {"pt-BR", "Portuguese"}, {"C", "English"},
        {"POSIX", "English"},      {"", "English"},         {"xx_YY", "English"},
        {"DE_de", "German"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::LanguageFromLocale(c.locale), c.language) << c.locale;
}

// The text is filled in a single pass: "{0}" with the arguments "{1}" and "z" gives "{1}", not
// "z". A number without an argument stays visible instead of vanishing.
TEST(LocalizationTest, FormatFillsNumberedPlaceholders) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {"Levels {0} - {1}", {"6", "10"}, "Levels 6 - 10"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"Win {0} games", {}, "Win {0} games"},  // no argument: kept
        {"{x} {} {0", {"a"}, "{x} {} {0"},       // not placeholders
        {"{0}", {"{1}", "z"}, "{1}"},            // arguments are not re-read
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::Format(c.text, c.args), c.expected) << c.text;
}

TEST(LocalizationTest, SystemLanguagePrefersLcAllOverLang) {
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedMessages = std::getenv("LC_MESSAGES");
    const char* savedLang = std::getenv("LANG");
    // Copied before the first setenv, because changing the environment may invalidate what getenv
    // returned. The old pointers are used afterwards only to tell a variable that was unset from
    // one that was empty.
    const std::string all = savedAll ? savedAll : "", messages = savedMessages ? savedMessages : "",
                      langValue = savedLang ? savedLang : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    setenv("LANG", "fr_FR.UTF-8", 1);
    // Cleared so that a value from the machine running the test cannot decide the language in
    // place of LANG.
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(Localization::SystemLanguage(), "German");
    unsetenv("LC_ALL");
    EXPECT_EQ(Localization::SystemLanguage(), "French");
    unsetenv("LANG");
    EXPECT_EQ(Localization::SystemLanguage(), "English");
    auto restore = [](const char* name, const char* saved, const std::string& value) {
        if (saved)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    };
    restore("LC_ALL", savedAll, all);
    restore("LC_MESSAGES", savedMessages, messages);
    restore("LANG", savedLang, langValue);
}

// German loads its own file; the other non-English cases fall back to the English one for
// different reasons. A missing file is an ordinary case and logs no complaint, while a file that
// is present but is no JSON object does.
TEST(LocalizationTest, LoadsTheLanguageOrFallsBackToEnglish) {
    testing::TempDir dir;
    Write(dir / "Localization/English.json", R"({"buttons:ok": "OK", "n": 5})");
    Write(dir / "Localization/German.json", R"({"buttons:ok": "Gut"})");
    Write(dir / "Localization/French.json", R"(["not", "an", "object"])");
    Write(dir / "Localization/Dutch.json", R"({"broken": )");
    struct Case {
        const char* language;
        const char* resource;
        const char* ok;
    };
    const Case cases[] = {
        {"German", "Localization/German", "Gut"},   {"English", "Localization/English", "OK"},
        {"Japanese", "Localization/English", "OK"},  // no resource
        {"French", "Localization/English", "OK"},    // not an object
        {"Dutch", "Localization/English", "OK"},     // not JSON
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a message from French cannot count for Dutch.
        Log::Capture log;
        const Localization loc(c.language, dir.path());
        const bool malformed =
            std::string(c.language) == "French" || std::string(c.language) == "Dutch";
        EXPECT_EQ(log.Contains("is not a JSON object"), malformed) << c.language;
        // The requested language is kept even when English texts were loaded; loadedResource tells
        // which file was really used.
        EXPECT_EQ(loc.language, c.language);
        EXPECT_EQ(loc.loadedResource, c.resource) << c.language;
        EXPECT_EQ(loc.GetValueForKey("buttons:ok"), c.ok) << c.language;
        // An unknown key comes back as itself, so a missing text shows up on screen as its key.
        EXPECT_EQ(loc.GetValueForKey("popup_x:missing"), "popup_x:missing");
    }
    EXPECT_EQ(Localization("English", dir.path()).GetValueForKey("n"), "5");
}

// The default constructor takes the language from the environment and the files from the resource
// roots. German.json lies only in the second root, so finding "Gut" shows that the search goes
// past the first.
TEST(LocalizationTest, TheDeviceLanguageIsFoundThroughTheResourcePaths) {
    testing::TempDir committed, generated;
    Write(committed / "Localization/English.json", R"({"buttons:ok": "OK"})");
    Write(generated / "Localization/German.json", R"({"buttons:ok": "Gut"})");
    ResourcePaths::SetRoots({committed.path(), generated.path()});
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    const Localization german;
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    const Localization japanese;
    if (saved)
        setenv("LC_ALL", savedValue.c_str(), 1);
    else
        unsetenv("LC_ALL");
    ResourcePaths::ResetRoots();
    EXPECT_EQ(german.language, "German");
    EXPECT_EQ(german.GetValueForKey("buttons:ok"), "Gut");
    EXPECT_EQ(japanese.language, "Japanese");
    EXPECT_EQ(japanese.loadedResource, "Localization/English");
    EXPECT_EQ(japanese.GetValueForKey("buttons:ok"), "OK");
}

// With no German file and an empty English one, the fallback fails as well; the table stays empty
// and lookups still answer with the key.
TEST(LocalizationTest, NoUsableResourceShowsKeys) {
    testing::TempDir dir;
    Write(dir / "Localization/English.json", "");
    const Localization loc("German", dir.path());
    EXPECT_TRUE(loc.lang.empty());
    EXPECT_EQ(loc.loadedResource, "");
    EXPECT_EQ(loc.GetValueForKey("buttons:ok"), "buttons:ok");
}

// The keys of the templates' LocalizedLabel components below `node`.
void CollectLabelKeys(const nlohmann::json& node, std::set<std::string>& keys) {
    if (node.is_object()) {
        const auto type = node.find("type");
        const auto key = node.find("key");
        if (type != node.end() && *type == "LocalizedLabel" && key != node.end() &&
            key->is_string())
            keys.insert(key->get<std::string>());
        // Goes on below a matching node too, since a label may have further labels among its
        // children. Strings, numbers and unparsable input end the descent.
        for (const auto& [name, child] : node.items()) CollectLabelKeys(child, keys);
    } else if (node.is_array()) {
        for (const auto& child : node) CollectLabelKeys(child, keys);
    }
}

// Every key handed to the text lookup (ScreenText::Localized) has a text in
// both committed languages: the literal keys of its calls, every literal
// "group:name" of a group the texts know (keys kept in tables and passed on
// later) and the keys of the templates' LocalizedLabels. Of a key built at
// run time, its literal start ("popup_island:island_name_") begins a key.
TEST(LocalizationTest, EveryKeyUsedInCodeIsInBothResources) {
    const char* sourceDir = std::getenv("TS_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const fs::path root(sourceDir);
    std::map<std::string, nlohmann::json> texts;
    for (const char* language : {"English", "German"}) {
        const fs::path file = root / "resources/Localization" / (std::string(language) + ".json");
        texts[language] = nlohmann::json::parse(Read(file), nullptr, false);
        ASSERT_TRUE(texts[language].is_object()) << file << " is not a JSON object";
        for (const auto& [key, value] : texts[language].items())
            EXPECT_TRUE(value.is_string()) << key << " in " << file;
    }
    // The group is the part before the colon: "buttons:ok" gives "buttons". It serves below to
    // tell text keys from other literals that contain a colon.
    std::set<std::string> groups;
    for (const auto& [key, value] : texts["English"].items())
        groups.insert(key.substr(0, key.find(':')));

    // Matches calls whose whole argument is one literal, also across line breaks. A key joined
    // from several parts is left to the second pattern.
    const std::regex call(R"re(Localized\s*\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");
    const std::regex literal(R"re("([a-z][a-z0-9_]*):([A-Za-z0-9_]*)")re");
    std::set<std::string> used, starts;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = Read(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            used.insert((*it)[1].str());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            if (!groups.contains((*it)[1].str())) continue;
            const std::string name = (*it)[2].str();
            const std::string whole = (*it)[1].str() + ":" + name;
            // A name that is empty or ends in an underscore is taken as the start of a key
            // completed at run time, so it is checked as a prefix instead of a whole key.
            if (name.empty() || name.back() == '_')
                starts.insert(whole);
            else
                used.insert(whole);
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / "resources/Prefabs")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // A template that fails to parse gives a discarded value, which adds no keys and raises no
        // exception.
        CollectLabelKeys(nlohmann::json::parse(Read(entry.path()), nullptr, false), used);
    }
    // Guards against an empty scan: with a wrong path or pattern the loops below would have
    // nothing to check and would pass.
    ASSERT_TRUE(used.contains("buttons:ok") && used.contains("store_confirm:title"))
        << "the scan misses the sources or the templates";
    for (const auto& [language, data] : texts) {
        for (const auto& key : used)
            EXPECT_TRUE(data.contains(key)) << "\"" << key << "\" missing in " << language;
        for (const auto& start : starts) {
            bool found = false;
            // Searching backwards from position 0 can match only at the beginning, so this tests
            // for a prefix.
            for (const auto& [key, value] : data.items()) found = found || key.rfind(start, 0) == 0;
            EXPECT_TRUE(found) << "no key of " << language << " begins with \"" << start << "\"";
        }
    }
}

// Both languages hold the same keys, and each text the same placeholders,
// so a formatted text never loses or gains a value in translation.
TEST(LocalizationTest, BothResourcesMatchKeyForKey) {
    const char* sourceDir = std::getenv("TS_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const fs::path folder = fs::path(sourceDir) / "resources/Localization";
    const auto english = nlohmann::json::parse(Read(folder / "English.json"), nullptr, false);
    const auto german = nlohmann::json::parse(Read(folder / "German.json"), nullptr, false);
    ASSERT_TRUE(english.is_object() && german.is_object());
    const std::regex placeholder(R"(\{[0-9]+\})");
    // A multiset counts repeats but ignores order: "{1} - {0}" equals "{0} - {1}", which lets a
    // translation reorder its values, while using {0} twice against once is a mismatch.
    auto placeholders = [&](const nlohmann::json& v) {
        std::multiset<std::string> found;
        if (!v.is_string()) return found;
        const std::string text = v.get<std::string>();
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
            found.insert(it->str());
        return found;
    };
    for (const auto& [key, value] : english.items()) {
        // Must come before german[key]: on a const JSON object, operator[] with a missing key is
        // undefined behaviour.
        ASSERT_TRUE(german.contains(key)) << "\"" << key << "\" only in English";
        EXPECT_EQ(placeholders(value), placeholders(german[key])) << key;
    }
    for (const auto& [key, value] : german.items())
        EXPECT_TRUE(english.contains(key)) << "\"" << key << "\" only in German";
}

}  // namespace
}  // namespace twinsight
