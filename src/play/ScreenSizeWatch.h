#pragma once

namespace twinsight {

// Notices that the window has taken another size. Overlays laid over the
// play screen (aiming covers, frost, copied rows and buttons) fit themselves
// to the pictures once; after a resize the play screen shows another layout
// and they ask this whether to fit themselves again.
class ScreenSizeWatch {
  public:
    // Remembers the size of the screen now.
    ScreenSizeWatch();
    // True once for each change of the screen's size since the last call.
    bool Changed();

  private:
    int width_;
    int height_;
};

}  // namespace twinsight
