/*
 * Compares the current size with the one last seen. Each watch keeps its own copy, so one owner's
 * call does not use up the change for another.
 */
#include "play/ScreenSizeWatch.h"

#include "platform/engine/Screen.h"

namespace twinsight {

ScreenSizeWatch::ScreenSizeWatch()
    : width_(Screen::Main().Width()), height_(Screen::Main().Height()) {}

bool ScreenSizeWatch::Changed() {
    const Screen& screen = Screen::Main();
    if (screen.Width() == width_ && screen.Height() == height_) return false;
    width_ = screen.Width();
    height_ = screen.Height();
    return true;
}

}  // namespace twinsight
