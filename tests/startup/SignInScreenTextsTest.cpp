// The sign-in screen at every screen shape from 1:1 to 21:9, in English and
// German: no text leaves its rectangle (the terms line below the buttons
// ran to three German lines in a two-line box).
#include <string>

#include "StartupFixture.h"
#include "core/App.h"
#include "core/Localization.h"
#include "platform/engine/TextFit.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "startup/PreloaderScene.h"

namespace twinsight {
namespace {

class SignInScreenTextsTest : public testing::StartupFixture {};

TEST_F(SignInScreenTextsTest, TheSignInScreenFitsEveryShapeInBothLanguages) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{760, 750},  {1024, 768}, {1334, 750},
                          {1624, 750}, {1750, 750}, {2048, 1536}};
    TextFit fit;
    for (const char* language : {"English", "German"}) {
        Prefs::Instance().SetString(Localization::kLanguagePreference, language);
        *App::Instance().localization = Localization();
        ASSERT_TRUE(Scenes::Main().LoadNow("Preloader"));
        ASSERT_TRUE(Run([] {
            View* view = Scenes::Main().FindWithTag("preloader");
            auto* p = view ? view->GetComponent<PreloaderScene>() : nullptr;
            return p && p->logoContayner->ActiveSelf();
        }));
        for (const Size& size : sizes) {
            Screen::Main().Resize(size.w, size.h);
            RunFrames(3);
            for (const auto& o : fit.Overflows())
                ADD_FAILURE() << language << " " << size.w << "x" << size.h << ": " << o.Describe();
        }
    }
    Screen::Main().Resize(1334, 750);
}

}  // namespace
}  // namespace twinsight
