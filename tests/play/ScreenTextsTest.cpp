// Every scene and every popup of the game, at each screen shape from 1:1 to
// 21:9 and in English and German: no text a player sees leaves its
// rectangle or is cut (measured as the renderer lays it out, see TextFit),
// no text reaches into the title band of its panel, buttons side by side
// stand centred on their panel, every button of the
// screen in front lies wholly on the screen and takes
// a tap at its centre (nothing covers it), and no German screen shows a
// text left in English. With TS_TEXT_SHOTS=<folder> every screen is also
// saved there as a picture for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "MatchHarness.h"
#include "core/Localization.h"
#include "daily/PopupSpin.h"
#include "platform/engine/Button.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/GroupAlpha.h"
#include "platform/engine/Image.h"
#include "platform/engine/Input.h"
#include "platform/engine/Text.h"
#include "platform/engine/TextFit.h"
#include "platform/engine/View.h"
#include "platform/render/GameWindow.h"
#include "platform/services/Prefs.h"
#include "shop/HouseAdvert.h"
#include "shop/PopupShop.h"
#include "startup/SocialLogin.h"

namespace twinsight {
namespace {

using Type = PopupsManager::Type;

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{760, 750},  {1024, 768}, {1334, 750},
                           {1624, 750}, {1750, 750}, {2048, 1536}};
const char* const kLanguages[] = {"English", "German"};

// The popups a match opens; the others open on the map.
const std::set<Type> kMatchPopups = {
    Type::PopupBeginLevel,     Type::PopupEndLevel,
    Type::PopupMissDifference, Type::PopupMissDifferenceFinal,
    Type::PopupExitGame,       Type::PopupWinGame,
    Type::PopupFailGame,       Type::PopupTutorialFrozen,
    Type::PopupTutorialRadar,  Type::PopupTutorialBoosters,
    Type::PopupTimePenality,   Type::PopupFrozenMe,
    Type::PopupTutorialFirst,
};

bool Shown(const View& view) {
    return view.ActiveInHierarchy() && !view.HiddenInHierarchy() &&
           GroupAlpha::Effective(&view) > 0.002f;
}

// The view the player is looking at: the topmost open popup, else the scene.
View* InFront() {
    if (View* layer = PopupsManager::Layer())
        for (size_t i = layer->ChildCount(); i-- > 0;)
            if (Shown(*layer->Child(i))) return layer->Child(i);
    return Scenes::Main().Root();
}

// Every literal text of the view templates, and every English text: what a
// German screen must not show unless German writes it the same.
std::set<std::string> EnglishWords() {
    std::set<std::string> words;
    const auto collect = [&words](const auto& self, const nlohmann::json& node) -> void {
        if (node.is_object()) {
            if (node.value("type", "") == "Text" && node.contains("text") &&
                node["text"].is_string())
                words.insert(node["text"].get<std::string>());
            for (const auto& [key, value] : node.items()) self(self, value);
        } else if (node.is_array()) {
            for (const auto& value : node) self(self, value);
        }
    };
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(TS_RESOURCES_DIR) / "Prefabs"))
        if (entry.path().extension() == ".json")
            collect(collect, nlohmann::json::parse(std::ifstream(entry.path()), nullptr, false));
    const Localization english("English", std::filesystem::path(TS_RESOURCES_DIR));
    for (const auto& [key, text] : english.lang) words.insert(text);
    const Localization german("German", std::filesystem::path(TS_RESOURCES_DIR));
    for (const auto& [key, text] : german.lang) words.erase(text);
    // Only words: numbers, names and symbols read alike.
    std::erase_if(words, [](const std::string& w) {
        return std::count_if(w.begin(), w.end(), [](char c) {
                   return std::isalpha(static_cast<unsigned char>(c));
               }) < 3;
    });
    return words;
}

class ScreenTextsTest : public testing::MatchHarness {
  protected:
    void SetLanguage(const std::string& language) {
        language_ = language;
        Prefs::Instance().SetString(Localization::kLanguagePreference, language);
        *App::Instance().localization = Localization();
        ASSERT_EQ(App::Instance().localization->language, language);
    }
    void Frames(double seconds) {
        for (double t = 0; t < seconds; t += kFrame) Frame();
    }
    // The screen as it stands, at every shape; `fitOnly` checks only that
    // its texts fit (an overlay over the screen in front covers its
    // buttons; a state set up by hand has not every word of its own).
    void CheckEveryShape(const std::string& what, bool fitOnly = false) {
        const char* shots = std::getenv("TS_TEXT_SHOTS");
        for (const Size& size : kSizes) {
            Screen::Main().Resize(size.w, size.h);
            Frames(0.1);
            const std::string where =
                language_ + " " + std::to_string(size.w) + "x" + std::to_string(size.h) + ", ";
            // Each fault once per shape and language: the map stays behind every popup.
            const auto report = [&](const std::string& fault) {
                if (reported_.insert(where + fault).second)
                    ADD_FAILURE() << where << what << ": " << fault;
            };
            for (const auto& o : fit_.Overflows()) report(o.Describe());
            if (!fitOnly) {
                CheckButtons(report);
                CheckTitleBands(report);
                CheckButtonRows(report);
                if (language_ == "German") CheckGerman(report);
            }
            if (shots && *shots) {
                auto window = GameWindow::OpenOffscreen(size.w, size.h);
                ASSERT_NE(window, nullptr);
                window->Render();
                std::filesystem::create_directories(shots);
                const std::string file = std::string(shots) + "/" + what + "-" + language_ + "-" +
                                         std::to_string(size.w) + "x" + std::to_string(size.h) +
                                         ".png";
                EXPECT_TRUE(window->SaveScreenshot(file)) << file;
            }
        }
        Screen::Main().Resize(1334, 750);
        Frames(0.1);
    }
    // The buttons of the screen in front: on the screen and not covered.
    template <class Report>
    void CheckButtons(const Report& report) {
        View* front = InFront();
        std::vector<Button*> buttons;
        front->GetComponentsInChildren<Button>(buttons);
        const Vec2 half = Screen::Main().CanvasSize() * 0.5f;
        for (Button* button : buttons) {
            View& view = *button->GetView();
            if (!button->Enabled() || !button->interactable || !Shown(view)) continue;
            if (front == Scenes::Main().Root() && PopupsManager::Layer() &&
                view.IsInside(PopupsManager::Layer()))
                continue;
            const Affine m = view.LocalToCanvas();
            const Vec2 lo = m.Apply(view.RectMin()), hi = m.Apply(view.RectMax());
            const float slack = 1.0f;
            if (std::min(lo.x, hi.x) < -half.x - slack || std::max(lo.x, hi.x) > half.x + slack ||
                std::min(lo.y, hi.y) < -half.y - slack || std::max(lo.y, hi.y) > half.y + slack) {
                report(view.Path() + " leaves the screen");
                continue;
            }
            const View* hit = Input::HitView((lo + hi) * 0.5f);
            if (!hit || !hit->IsInside(&view))
                report(view.Path() + " is covered by " + (hit ? hit->Path() : "nothing"));
        }
    }
    // No text's rectangle reaches into the title band (a sibling named
    // Header) of the panel it lies on: with its glyphs inside its rectangle,
    // a text under the title keeps clear of it.
    template <class Report>
    void CheckTitleBands(const Report& report) {
        std::vector<Text*> texts;
        InFront()->GetComponentsInChildren<Text>(texts);
        const auto box = [](const View& v) {
            const Affine m = v.LocalToCanvas();
            const Vec2 a = m.Apply(v.RectMin()), b = m.Apply(v.RectMax());
            return std::array<float, 4>{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                        std::max(a.y, b.y)};
        };
        for (Text* text : texts) {
            View& view = *text->GetView();
            View* header = view.Parent() ? view.Parent()->Find("Header") : nullptr;
            if (!header || header == &view || !text->Enabled() || text->GetText().empty() ||
                !Shown(view) || !Shown(*header))
                continue;
            const auto t = box(view), h = box(*header);
            const float across = std::min(t[2], h[2]) - std::max(t[0], h[0]);
            const float into = std::min(t[3], h[3]) - std::max(t[1], h[1]);
            if (across > 1 && into > 1)
                report(view.Path() + " reaches " + std::to_string(static_cast<int>(into)) +
                       " units into the title band " + header->Path());
        }
    }
    // Buttons side by side on a panel (two or more of one parent at one
    // height) stand centred on it as a row.
    template <class Report>
    void CheckButtonRows(const Report& report) {
        // Left, right and middle height on the canvas.
        const auto span = [](const View& v) {
            const Affine m = v.LocalToCanvas();
            const Vec2 a = m.Apply(v.RectMin()), b = m.Apply(v.RectMax());
            return std::array<float, 3>{std::min(a.x, b.x), std::max(a.x, b.x), (a.y + b.y) * 0.5f};
        };
        std::vector<Button*> buttons;
        InFront()->GetComponentsInChildren<Button>(buttons);
        std::map<std::pair<const View*, int>, std::vector<const View*>> rows;
        for (Button* button : buttons) {
            const View& view = *button->GetView();
            if (!button->Enabled() || !Shown(view) || !view.Parent()) continue;
            rows[{view.Parent(), static_cast<int>(std::lround(span(view)[2]))}].push_back(&view);
        }
        for (const auto& [where, row] : rows) {
            if (row.size() < 2) continue;
            const View& panel = *where.first;
            if (!panel.GetComponent<Image>() && !panel.GetComponent<Gradient>()) continue;
            float left = 1e9f, right = -1e9f;
            for (const View* v : row) {
                left = std::min(left, span(*v)[0]);
                right = std::max(right, span(*v)[1]);
            }
            const auto p = span(panel);
            const float off = (left + right - p[0] - p[1]) * 0.5f;
            if (std::fabs(off) > 4)
                report("the buttons of " + panel.Path() + " stand " +
                       std::to_string(static_cast<int>(std::lround(off))) +
                       " units off its centre");
        }
    }
    // No text of the German screen in English.
    template <class Report>
    void CheckGerman(const Report& report) {
        static const std::set<std::string> english = EnglishWords();
        for (View* root : {Scenes::Main().Root(), Scenes::Main().PersistentRoot()}) {
            std::vector<Text*> texts;
            root->GetComponentsInChildren<Text>(texts);
            for (Text* text : texts)
                if (text->Enabled() && text->color.a > 0 && Shown(*text->GetView()) &&
                    english.contains(text->GetText()))
                    report(text->GetView()->Path() + " shows \"" + text->GetText() +
                           "\" in English");
        }
    }
    // Closes what the screen opened by itself (the map's popup check).
    void CloseEveryPopup() {
        for (int i = 0; i < PopupsManager::kTypeCount; ++i)
            PopupsManager::RemovePopup(static_cast<Type>(i));
        Frames(0.6);
    }
    // One popup, opened with `data`, once it has come in full.
    void CheckPopup(Type type, const nlohmann::json& data, const std::string& what) {
        CloseEveryPopup();
        if (!PopupsManager::ShowPopup(type, data)) {
            ADD_FAILURE() << what << " did not open";
            return;
        }
        Frames(0.8);
        CheckEveryShape(what);
        PopupsManager::RemovePopup(type);
        Frames(0.6);
    }
    void CheckPopups(bool inMatch) {
        for (int i = 0; i < PopupsManager::kTypeCount; ++i) {
            const auto type = static_cast<Type>(i);
            if (kMatchPopups.contains(type) != inMatch) continue;
            CheckPopup(type, nullptr, PopupsManager::Name(type));
        }
    }

    TextFit fit_;
    std::string language_;
    std::set<std::string> reported_;
};

TEST_F(ScreenTextsTest, TheMapAndItsPopupsFitEveryShapeInBothLanguages) {
    PassGamesBefore(13);
    for (const char* language : kLanguages) {
        SetLanguage(language);
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        Frames(1.5);
        CloseEveryPopup();
        CheckEveryShape("Map");
        CheckPopups(false);
    }
}

// Texts that change as the player goes: the house advert's card in both
// kinds, the wait for the browser's sign-in with its Cancel, the shop's
// line on why it opened, the spin's prize message for every
// prize, and the daily bonus's cards in every frame of their turn (the renderer never squeezes
// glyphs, so a label on a card turned edge-on stood out of it).
TEST_F(ScreenTextsTest, TextsThatChangeFitEveryShapeInBothLanguages) {
    PassGamesBefore(13);
    for (const char* language : kLanguages) {
        SetLanguage(language);
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        Frames(1.5);
        CloseEveryPopup();
        for (const bool rewarded : {true, false}) {
            AdvertPresenter::Session session;
            session.rewarded = rewarded;
            session.countdownSeconds = 60;
            HouseAdvert::Present(std::move(session));
            Frames(0.2);
            CheckEveryShape(rewarded ? "HouseAdvert-rewarded" : "HouseAdvert", true);
            View* advert = Scenes::Main().Root()->FindDeep("HouseAdvert");
            ASSERT_NE(advert, nullptr);
            View::Destroy(advert);
            Frames(0.1);
        }
        SocialLogin::ShowBrowserWait();
        Frames(0.3);
        ASSERT_TRUE(PopupsManager::PopupShowed(Type::PopupPreloader));
        CheckEveryShape("PopupPreloader-browser");
        PopupsManager::RemovePopup(Type::PopupPreloader);
        Frames(0.6);

        View* shopView = PopupsManager::ShowPopup(Type::PopupShop);
        ASSERT_NE(shopView, nullptr);
        Frames(0.8);
        auto* shop = shopView->GetComponent<PopupShop>();
        ASSERT_TRUE(shop && shop->hintView && shop->hintMessage);
        shop->hintView->SetActive(true);
        for (const char* key :
             {"popup_shop:message_fail", "popup_shop:message_time", "popup_shop:message_booster"}) {
            shop->hintMessage->SetText(App::Instance().localization->GetValueForKey(key));
            Frames(0.1);
            CheckEveryShape(std::string("PopupShop-") + key, true);
        }
        PopupsManager::RemovePopup(shopView);
        Frames(0.6);

        View* popup = PopupsManager::ShowPopup(Type::PopupSpin);
        ASSERT_NE(popup, nullptr);
        Frames(0.8);
        auto* spin = popup->GetComponent<PopupSpin>();
        ASSERT_TRUE(spin && spin->prizeContayner && spin->prizeMessage);
        if (spin->spinContayner) spin->spinContayner->SetActive(false);
        spin->prizeContayner->SetActive(true);
        for (const auto& [key, text] : App::Instance().localization->lang) {
            if (key.rfind("popup_spin:prize_message_", 0) != 0) continue;
            spin->prizeMessage->SetText(text);
            Frames(0.1);
            CheckEveryShape("PopupSpin-" + key, true);
        }
        PopupsManager::RemovePopup(popup);
        Frames(0.6);

        View* bonus = PopupsManager::ShowPopup(Type::PopupDailyBonus);
        ASSERT_NE(bonus, nullptr);
        Frames(0.8);
        View* card = bonus->FindDeep("Picture");
        ASSERT_TRUE(card && card->GetComponent<Button>() && card->GetComponent<Button>()->Click());
        for (double t = 0; t < 3.0; t += kFrame) {
            Frame();
            for (const auto& o : fit_.Overflows())
                if (reported_.insert(language_ + " turning card: " + o.Describe()).second)
                    ADD_FAILURE() << language_
                                  << " PopupDailyBonus turning its cards: " << o.Describe();
        }
        PopupsManager::RemovePopup(bonus);
        Frames(0.6);
    }
}

TEST_F(ScreenTextsTest, TheMatchAndItsPopupsFitEveryShapeInBothLanguages) {
    PassGamesBefore(3);
    for (const char* language : kLanguages) {
        SetLanguage(language);
        ASSERT_TRUE(Scenes::Main().LoadNow("Main"));
        Frames(0.5);
        ASSERT_TRUE(StartMatch());
        Frames(1.0);
        CheckEveryShape("Game");
        CheckPopups(true);
        // The tutorials' words come with the step or booster they open for.
        const std::pair<Type, const char*> tutorials[] = {
            {Type::PopupTutorialFirst, "TutWellcome"}, {Type::PopupTutorialFirst, "TutOpponent"},
            {Type::PopupTutorialFirst, "TutBooster"},  {Type::PopupTutorialBoosters, "frozen"},
            {Type::PopupTutorialBoosters, "radar"},
        };
        for (const auto& [type, step] : tutorials)
            CheckPopup(type, {{"type", step}}, std::string(PopupsManager::Name(type)) + "-" + step);
    }
}

}  // namespace
}  // namespace twinsight
