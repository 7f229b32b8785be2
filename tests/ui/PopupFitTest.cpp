#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MainSceneFixture.h"
#include "platform/engine/Button.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/View.h"
#include "ui/PopupsManager.h"

namespace twinsight {
namespace {

using PopupFitTest = MainSceneFixture;

// Every button of every dialog lies on the screen at every shape: on a
// near-square screen (760 units of canvas wide) the close buttons of the
// wider dialogs once stood beyond the edge, and a player could not leave.
TEST_F(PopupFitTest, EveryDialogsButtonsAreOnTheScreenAtEveryShape) {
    const struct {
        int width, height;
    } sizes[] = {{760, 750}, {1024, 768}, {1334, 750}, {1624, 750}, {2048, 1536}};
    for (const auto& size : sizes) {
        Screen::Main().Resize(size.width, size.height);
        FrameLoop::Main().TickFrames(1);
        const Vec2 half = Screen::Main().CanvasSize() * 0.5f;
        for (int t = 0; t < PopupsManager::kTypeCount; ++t) {
            const auto type = static_cast<PopupsManager::Type>(t);
            SCOPED_TRACE(PopupsManager::Name(type) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            // The layer holds a type once: one an earlier dialog opened (the
            // no-connection dialog) goes first.
            PopupsManager::RemovePopup(type);
            FrameLoop::Main().TickFrames(1);
            View* popup = PopupsManager::ShowPopup(type);
            ASSERT_NE(popup, nullptr);
            FrameLoop::Main().TickFrames(2);
            std::vector<Button*> buttons;
            popup->GetComponentsInChildren(buttons);
            for (Button* button : buttons) {
                const View* view = button->GetView();
                // Under a dialog it opened (no connection here) it waits
                // off screen.
                if (!view->ActiveInHierarchy() || view->HiddenInHierarchy()) continue;
                const Vec2 centre = ScriptRunner::CentreOf(*view);
                EXPECT_LE(std::fabs(centre.x), half.x) << view->Path();
                EXPECT_LE(std::fabs(centre.y), half.y) << view->Path();
            }
            PopupsManager::RemovePopup(popup);
            FrameLoop::Main().TickFrames(1);
        }
    }
}

}  // namespace
}  // namespace twinsight
