#pragma once

#include "ui/KeyboardFocus.h"

namespace twinsight {

// The keyboard on the match screen: the focus ring of every screen (the
// boosters, the settings, the chat; the buttons of the dialog on top while
// one is open), and Escape with no dialog open asks whether to leave the
// match. The live leaderboard rows only take the ring in the freeze picker
// (a dialog).
class KeyboardPlay : public KeyboardFocus {
  public:
    std::string TypeName() const override { return "KeyboardPlay"; }

  protected:
    void OnEscapeOnScreen() override;
    bool TakesFocus(const Button& button) const override;
};

}  // namespace twinsight
