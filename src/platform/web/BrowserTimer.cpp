/*
 * Hands callbacks to Emscripten's browser timers, which take only a plain function and a void
 * pointer, so the std::function lives on the heap and the pointer carries it.
 */
#include "platform/web/BrowserTimer.h"

#include <emscripten/eventloop.h>

#include <memory>

namespace twinsight {

namespace {
void RunOnce(void* data) {
    // The unique_ptr takes back what After gave up, so the work is freed once its single run ends.
    std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
    (*work)();
}

void RunAgain(void* data) {
    (*static_cast<std::function<void()>*>(data))();
}
}  // namespace

void BrowserTimer::After(double seconds, std::function<void()> work) {
    auto* kept = new std::function<void()>(std::move(work));
    emscripten_set_timeout(&RunOnce, seconds > 0 ? seconds * 1000.0 : 0.0, kept);
}

void BrowserTimer::Every(double seconds, std::function<void()> work) {
    // Kept for the page's life: an interval is never cleared.
    auto* kept = new std::function<void()>(std::move(work));
    emscripten_set_interval(&RunAgain, seconds * 1000.0, kept);
}

}  // namespace twinsight
