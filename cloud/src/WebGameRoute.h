#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace twinsight::cloud {

// The browser game at /play/: the files scripts/build-web.sh lays out in
// build-web/site (TWINSIGHT_PLAY_DIR names another folder), each with its
// content type. Files whose names carry their content's hash are cached by
// browsers for a year; the page, the service worker and the manifest are
// asked for again each time. The game's code and its resource package go
// out as their compressed copy (NAME.gz) to a browser that accepts gzip;
// the server compresses the text files itself. The game runs on the page's thread, so no
// cross-origin isolation headers are needed. Only plain names of that one
// folder are served: nothing outside it can be named.
class WebGameRoute {
  public:
    // The folder of the built game: TWINSIGHT_PLAY_DIR, else build-web/site
    // beside the folder of the running program.
    static std::filesystem::path Folder();
    // Adds the routes, serving the Folder() of this moment.
    static void Install(httplib::Server& server);

    struct File {
        std::filesystem::path path;  // the file to send (maybe its .gz copy)
        std::string type;
        std::string cacheControl;
        bool gzip = false;
    };
    // What a request for `name` under /play/ is answered with, if anything.
    static std::optional<File> Resolve(const std::filesystem::path& folder, std::string name,
                                       bool acceptsGzip);
};

}  // namespace twinsight::cloud
