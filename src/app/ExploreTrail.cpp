/*
 * Keeps the latest steps in a fixed ring of text lines and prints them when the game dies. Begin
 * composes the replay line and installs the crash hooks, Add overwrites the oldest line, and Print
 * writes out what is there. Text is formatted as steps arrive, so that little is left to do inside
 * a crash.
 */
#include "app/ExploreTrail.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TS_EXPLORE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang with the feature test above.
#define TS_EXPLORE_ASAN 1
#endif
#ifdef TS_EXPLORE_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace twinsight {

namespace {
void Write(const char* text) {
    size_t left = std::strlen(text);
    // write may take only part of the text, so the rest is offered again; an error ends the
    // attempt.
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

extern "C" void PrintOnCrash(int signal) {
    Write("\nexplore: the game crashed (signal ");
    char number[16];
    std::snprintf(number, sizeof number, "%d", signal);
    Write(number);
    Write(")\n");
    ExploreTrail::Print();
    // With the default action restored, raising the signal again ends the process by that same
    // signal, so whoever started it still sees a crash.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

#ifdef TS_EXPLORE_ASAN
extern "C" void PrintOnSanitizerDeath() {
    Write("\nexplore: the sanitizer stopped the game\n");
    ExploreTrail::Print();
}
#endif
}  // namespace

ExploreTrail::Data& ExploreTrail::Trail() {
    // Begin makes the first call, so the buffers exist before the hooks are installed.
    static Data data;
    return data;
}

void ExploreTrail::Begin(std::uint32_t seed, double seconds, const std::string& root) {
    Data& data = Trail();
    data.count = 0;
    std::snprintf(data.replay, sizeof data.replay,
                  "replay: twinsight --headless --explore %.0f --seed %u --root %s"
                  " (on the root as it was at the start; a fresh root for a fresh run)\n",
                  seconds, seed, root.c_str());
#ifdef TS_EXPLORE_ASAN
    __sanitizer_set_death_callback(PrintOnSanitizerDeath);
#else
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, PrintOnCrash);
#endif
}

void ExploreTrail::Add(long number, const std::string& text) {
    Data& data = Trail();
    std::array<char, kLine>& line = data.lines[static_cast<size_t>(data.count) % kSteps];
    // snprintf returns the length the whole line needed. At 240 or more it was cut, and the
    // newline goes to index 238, just before the terminator at 239.
    const int written = std::snprintf(line.data(), line.size(), "  %ld %s\n", number, text.c_str());
    // A cut line still ends its line.
    if (written >= static_cast<int>(line.size())) line[line.size() - 2] = '\n';
    ++data.count;
}

void ExploreTrail::Print() {
    Data& data = Trail();
    Write(data.replay);
    Write("last steps:\n");
    // After 120 lines this starts at 70 and reads slots 20 to 49, then 0 to 19: oldest first.
    const long first = data.count > static_cast<long>(kSteps) ? data.count - kSteps : 0;
    for (long i = first; i < data.count; ++i)
        Write(data.lines[static_cast<size_t>(i) % kSteps].data());
}

}  // namespace twinsight
