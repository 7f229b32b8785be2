#pragma once

#include "app/ExploreCheck.h"

namespace twinsight {

// No popup type is open twice: of the dialogs on the popup layer that are
// not on their way out (destroyed or queued for it), no two share a type.
// The game's chains never need a second dialog of a type; two of them let
// a player claim one prize twice.
class PopupStackCheck : public ExploreCheck {
  public:
    std::string Id() const override { return "popups"; }
    std::string Name() const override { return "one popup of a type"; }
    std::optional<std::string> AfterStep(const ExploreStep& step, ExploreDriver& driver) override;
    // The types open now, bottom first (for messages and coverage).
    static std::string Describe();
};

}  // namespace twinsight
