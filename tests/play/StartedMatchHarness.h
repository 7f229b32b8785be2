#pragma once

#include "MatchHarness.h"
#include "platform/engine/Input.h"
#include "platform/engine/View.h"
#include "play/GameSide.h"
#include "play/KeyboardPlay.h"
#include "ui/ActiveTags.h"

namespace twinsight::testing {

// A match of game 1 under way, its pictures shown, with the play screen's
// two sides and its keyboard at hand: for tests of the play screen's own
// controls and of where its flows meet.
class StartedMatchHarness : public MatchHarness {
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

}  // namespace twinsight::testing
