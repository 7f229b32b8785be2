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
// Frames whose cost makes up the mean.
constexpr int kMeanOver = 120;

struct Frames {
    std::function<void()> frame;
    int count = 0;
    double costs[kMeanOver] = {};
    int measured = 0;
};

Frames* running = nullptr;

void RunOne(void* data) {
    auto* frames = static_cast<Frames*>(data);
    const double start = emscripten_get_now();
    frames->frame();
    frames->costs[frames->measured++ % kMeanOver] = emscripten_get_now() - start;
    if (frames->count < 2) ts_page_frame(++frames->count);
}
}  // namespace

void BrowserMainLoop::Run(std::function<void()> frame) {
    // Kept for the page's life.
    auto* frames = new Frames{std::move(frame)};
    running = frames;
    emscripten_set_main_loop_arg(&RunOne, frames, 0, 1);
    std::abort();  // not reached: the call above does not return
}

double BrowserMainLoop::MeanFrameMilliseconds() {
    if (!running || running->measured == 0) return 0.0;
    const int n = running->measured < kMeanOver ? running->measured : kMeanOver;
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += running->costs[i];
    return sum / n;
}

}  // namespace twinsight
