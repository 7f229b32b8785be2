/*
 * Checks that texts already on screen can be changed from one language to another without knowing
 * their keys. Two small in-memory Localizations share the same keys; LanguageSwitch matches a
 * shown text against the old language's texts, carries the placeholder values over and gives the
 * new text, or nothing when there is nothing to change. Relabel applies this to a whole view tree
 * and counts the texts it changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/LanguageSwitch.h"
#include "core/Localization.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"

namespace twinsight {
namespace {

// The loader finds no resource, whatever it is asked for, so no file supplies texts; the table is
// then set directly and holds just what the test lists.
Localization Words(const std::string& language, std::map<std::string, std::string> texts) {
    Localization words(language, [](const std::string&) { return std::nullopt; });
    words.lang = std::move(texts);
    return words;
}

const Localization kGerman = Words("German", {
                                                 {"chest:title", "Sternentruhe"},
                                                 {"chest:under", "Schließe Level {0} ab"},
                                                 {"island:level", "Level {0} - {1}"},
                                                 {"miss:count", "{0} Fehlgriffe"},
                                                 {"value:times", "x{0}"},
                                                 {"buttons:shop", "Shop"},
                                                 {"lives:full", "Voll"},
                                             });
const Localization kEnglish = Words("English", {
                                                   {"chest:title", "Star chest"},
                                                   {"chest:under", "Finish level {0}"},
                                                   {"island:level", "Levels {0} - {1}"},
                                                   {"miss:count", "{0} misses"},
                                                   {"value:times", "x{0}"},
                                                   {"buttons:shop", "Shop"},
                                                   {"lives:full", "Full"},
                                               });

// A shown text is matched as a filled template: "Level 10 - 19" fits "Level {0} - {1}" with 10 and
// 19, which go into "Levels {0} - {1}". A placeholder has to stand for something, so the German
// text with a gap where the number belongs is not matched.
TEST(LanguageSwitchTest, TextsOfTheOldLanguageTakeTheNewOnesWithTheirValues) {
    const LanguageSwitch toEnglish(kGerman, kEnglish);
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Sternentruhe", "Star chest"},
        {"Schließe Level 14 ab", "Finish level 14"},
        {"Level 10 - 19", "Levels 10 - 19"},
        {"3 Fehlgriffe", "3 misses"},
        {"Voll", "Full"},
        // Not the old language's, or the same in both: left alone.
        {"Shop", std::nullopt},
        {"x3", std::nullopt},
        {"Anton", std::nullopt},
        {"100", std::nullopt},
        {"Schließe Level  ab", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [shown, wanted] : cases)
        EXPECT_EQ(toEnglish.Translate(shown), wanted) << shown;
}

// The frame loop and scene are shared by the process, hence the resets at both ends. The count is
// 2, not 3: "Anton" belongs to neither language and stays.
TEST(LanguageSwitchTest, RelabelsEveryTextOfATreeShownOrNot) {
    FrameLoop::Main().Reset();
    View& root = *Scenes::Main().Root();
    Text* title = root.CreateChild("Title")->AddComponent<Text>();
    title->SetText("Sternentruhe");
    View* hidden = root.CreateChild("Later");
    Text* under = hidden->CreateChild("Under")->AddComponent<Text>();
    under->SetText("Schließe Level 4 ab");
    // The hidden branch must be relabelled too, or it would appear in the old language when shown
    // later.
    hidden->SetActive(false);
    Text* name = root.CreateChild("Name")->AddComponent<Text>();
    name->SetText("Anton");
    EXPECT_EQ(LanguageSwitch(kGerman, kEnglish).Relabel(root), 2);
    EXPECT_EQ(title->GetText(), "Star chest");
    EXPECT_EQ(under->GetText(), "Finish level 4");
    EXPECT_EQ(name->GetText(), "Anton");
    EXPECT_EQ(LanguageSwitch(kEnglish, kGerman).Relabel(root), 2);
    EXPECT_EQ(title->GetText(), "Sternentruhe");
    FrameLoop::Main().Reset();
}

}  // namespace
}  // namespace twinsight
