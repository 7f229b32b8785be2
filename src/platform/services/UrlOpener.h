#pragma once

#include <functional>
#include <string>

namespace twinsight {

// Opens links outside the game: web pages and mail links in the system's
// browser or mail program, store pages where the desktop has a handler for
// them. The link is handed to `xdg-open` as one argument (never through a
// shell), so nothing in it can become a command. Headless runs and tests
// install a handler instead, which receives the link and opens nothing.
class UrlOpener {
  public:
    using Handler = std::function<void(const std::string& url)>;

    // Opens `url`; false (logged) when it is empty, has no scheme, or the
    // opener could not be started. The outcome of the browser itself is not
    // waited for.
    static bool Open(const std::string& url);
    // Replaces the system opener (null: back to it).
    static void SetHandler(Handler handler);
};

}  // namespace twinsight
