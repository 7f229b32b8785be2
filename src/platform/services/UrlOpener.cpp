#include "platform/services/UrlOpener.h"

#ifdef __EMSCRIPTEN__
// browser-bridge.js: a new tab of the browser.
extern "C" void ts_open_link(const char* url);
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <mutex>
#include <thread>

#include "platform/services/Log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace twinsight {

namespace {
std::mutex& HandlerMutex() {
    static std::mutex m;
    return m;
}
UrlOpener::Handler& CurrentHandler() {
    static UrlOpener::Handler handler;
    return handler;
}

// "scheme:" with a scheme of letters, digits, '+', '-', '.' starting with a
// letter; anything else (a bare path, an option such as "--help") is refused.
// The link without its query and fragment: enough to tell what was opened.
std::string Shown(const std::string& url) {
    return url.substr(0, url.find_first_of("?#"));
}

bool HasScheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}
}  // namespace

bool UrlOpener::Open(const std::string& url) {
    if (url.empty() || !HasScheme(url)) {
        Log::Warn("open link: refused \"" + Shown(url) + "\" (no scheme)");
        return false;
    }
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        handler = CurrentHandler();
    }
    // Mail links carry the player's id in their query; the log keeps the
    // address part only.
    Log::Info("open link: " + Shown(url));
    if (handler) {
        handler(url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    ts_open_link(url.c_str());
    return true;
#else
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int status = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (status != 0) {
        Log::Warn("open link: xdg-open could not be started (error " + std::to_string(status) +
                  ")");
        return false;
    }
    // Reaps the opener so it leaves no zombie; the browser it starts lives on.
    std::thread([pid] {
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }).detach();
    return true;
#endif
}

void UrlOpener::SetHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    CurrentHandler() = std::move(handler);
}

}  // namespace twinsight
