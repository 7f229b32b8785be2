#pragma once

#include "app/ExploreCheck.h"
#include "platform/engine/TextFit.h"

namespace twinsight {

// Every visible text fits its rectangle: the glyphs as the renderer lays
// them out at the screen size and in the language of the moment (italic
// overhangs and outlines included) stay inside, as TextFit measures them.
class TextFitCheck : public ExploreCheck {
  public:
    std::string Id() const override { return "texts"; }
    std::string Name() const override { return "every visible text fits"; }
    std::optional<std::string> AfterStep(const ExploreStep& step, ExploreDriver& driver) override;

  private:
    TextFit fit_;
};

}  // namespace twinsight
