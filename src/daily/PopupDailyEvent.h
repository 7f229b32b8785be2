#pragma once

#include <cstdint>
#include <optional>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class Slider;
class Text;
class View;

// The daily task (popup type 33): today's task with its icon, title and
// message, the progress bar, the time left in the server day and the
// prizes; once the target is reached the claim button grants the prizes,
// clears the day's entries and marks the day collected, in one write of the
// profile. The popup claims the server day it was opened on, also when the
// press comes after midnight, and only while the stored profile has that
// day's prize uncollected.
class PopupDailyEvent : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupDailyEvent"; }

    static constexpr const char* kPrizeTemplate =
        "Prefabs/daily/PopupDailyEvent/PopupDailyEventPrize";

    Text* title = nullptr;
    Text* message = nullptr;
    Button* buttonClose = nullptr;
    Button* buttonClaim = nullptr;
    Image* lights = nullptr;
    Image* bigIcon = nullptr;
    Slider* progress = nullptr;
    Text* progressLabel = nullptr;
    View* timerContayner = nullptr;
    Text* timerLabel = nullptr;
    View* prizesContayner = nullptr;

    void Bind(FieldBinder& binder) override;
    void Claim();

  protected:
    void Start() override;
    void Update() override;

  private:
    // The server day the popup opened on, and its task.
    std::optional<std::int64_t> day_;
};

}  // namespace twinsight
