/*
 * Turns the overflows measured after a step into one failure text, headed by the screen size and
 * language they occurred in.
 */
#include "app/TextFitCheck.h"

#include "core/App.h"
#include "core/Localization.h"
#include "platform/engine/Screen.h"

namespace twinsight {

std::optional<std::string> TextFitCheck::AfterStep(const ExploreStep&, ExploreDriver&) {
    CountLook();
    const std::vector<TextFit::Overflow> overflows = fit_.Overflows();
    if (overflows.empty()) return std::nullopt;
    const Screen& screen = Screen::Main();
    std::string why = "at " + std::to_string(screen.Width()) + "x" +
                      std::to_string(screen.Height()) + " in " +
                      App::Instance().localization->language + ":";
    for (size_t i = 0; i < overflows.size() && i < 5; ++i)
        why += "\n    " + overflows[i].Describe();
    // Eight overflows give five described entries and "and 3 more"; the test also keeps the
    // unsigned subtraction from wrapping.
    if (overflows.size() > 5) why += "\n    and " + std::to_string(overflows.size() - 5) + " more";
    return why;
}

}  // namespace twinsight
