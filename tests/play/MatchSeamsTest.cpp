// Where two flows of the play screen meet, in a real match: the keyboard's
// focus and a dialog that closes under it, a press on an overlay and the
// pictures below it, a level's last find and the taps that follow, a hint
// paid for without a connection, the radar's reach.
#include "MatchHarness.h"
#include "match/Game.h"
#include "platform/engine/Button.h"
#include "platform/engine/Input.h"
#include "platform/engine/ScriptedInput.h"
#include "platform/engine/View.h"
#include "play/ActiveTags.h"
#include "play/GameSide.h"
#include "play/KeyboardPlay.h"

namespace twinsight::testing {
namespace {

class MatchSeamsTest : public MatchHarness {
  protected:
    void SetUp() override {
        MatchHarness::SetUp();
        PassGamesBefore(1);
        ASSERT_TRUE(StartMatch());
        for (int i = 0;
             i < 300 && !(Side(GameSide::kRightTag) && Side(GameSide::kRightTag)->Ready()); ++i)
            Frame();
        ASSERT_TRUE(Side(GameSide::kRightTag)->Ready());
    }
    static GameSide* Side(const char* tag) {
        View* view = ActiveTags::Find(tag);
        return view ? view->GetComponent<GameSide>() : nullptr;
    }
    static KeyboardPlay* Keyboard() {
        return Scenes::Main().Root()->GetComponentInChildren<KeyboardPlay>();
    }
    void Key(const char* name) {
        Input::Main().QueueKey(name);
        Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

// The exit dialog's "No" pressed from the keyboard closes the dialog that
// holds the focused button; the frames after must not reach for it.
TEST_F(MatchSeamsTest, EnterOnTheExitDialogsNoClosesItAndTheMatchGoesOn) {
    const int lives = App::Instance().user->lives;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Key("Escape");
        ASSERT_TRUE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
        Button* no = nullptr;
        for (int i = 0; i < 4 && !no; ++i) {
            Key("Tab");
            ASSERT_NE(Keyboard()->Focused(), nullptr);
            if (Keyboard()->Focused()->GetView()->Name() == "No") no = Keyboard()->Focused();
        }
        ASSERT_NE(no, nullptr) << "the ring reaches No";
        Key("Return");
        Frames(10);
        EXPECT_FALSE(PopupsManager::PopupShowed(PopupsManager::Type::PopupExitGame));
        EXPECT_EQ(Keyboard()->Focused(), nullptr);
        View* ring = Scenes::Main().Root()->FindDeep("FocusRing");
        ASSERT_NE(ring, nullptr);
        EXPECT_FALSE(ring->ActiveSelf());
    }
    EXPECT_EQ(Scenes::Main().CurrentName(), "Game");
    EXPECT_EQ(App::Instance().user->lives, lives);
}

}  // namespace
}  // namespace twinsight::testing
