#include "platform/web/BrowserMainLoop.h"

#include <emscripten.h>

#include <cstdlib>

extern "C" {
// browser-bridge.js: tells the page a frame was drawn (the first one takes
// the loading notice away).
void ts_page_frame(int frame);
}

namespace twinsight {

namespace {
struct Frames {
    std::function<void()> frame;
    int count = 0;
};

void RunOne(void* data) {
    auto* frames = static_cast<Frames*>(data);
    frames->frame();
    if (frames->count < 2) ts_page_frame(++frames->count);
}
}  // namespace

void BrowserMainLoop::Run(std::function<void()> frame) {
    // Kept for the page's life.
    auto* frames = new Frames{std::move(frame)};
    emscripten_set_main_loop_arg(&RunOne, frames, 0, 1);
    std::abort();  // not reached: the call above does not return
}

}  // namespace twinsight
