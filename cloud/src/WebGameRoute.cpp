/*
 * Serves one flat folder of files over HTTP. Install() registers a redirect and a file route; for
 * each request the latter passes the last path segment to Resolve(), which checks the name, takes
 * the content type from its extension, chooses between the file and its .gz copy and sets the
 * caching rule. An empty result becomes a 404; otherwise the file is read whole into memory and
 * sent.
 */
#include "WebGameRoute.h"

#include <httplib.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace twinsight::cloud {

namespace {

struct Kind {
    const char* extension;
    const char* type;
    // The HTTP library compresses answers of text types itself; the others
    // go out as the compressed copy beside the file, when there is one.
    bool sendCopy;
};

// Doubles as the list of what may be served: an extension missing here yields null, and Resolve()
// then refuses the name.
const Kind* KindOf(const std::string& name) {
    static const Kind kKinds[] = {
        {".html", "text/html; charset=utf-8", false},
        {".js", "text/javascript; charset=utf-8", false},
        {".json", "application/json", false},
        {".wasm", "application/wasm", true},
        {".data", "application/octet-stream", true},
        {".webmanifest", "application/manifest+json", true},
        {".png", "image/png", false},
    };
    for (const Kind& kind : kKinds) {
        const std::string e = kind.extension;
        // Strictly longer, so a bare ".js" with nothing before it does not match.
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return &kind;
    }
    return nullptr;
}

// "twinsight.0123456789ab.wasm": named by its content, never changed.
bool IsVersioned(const std::string& name) {
    static const std::regex kVersioned(R"(^[a-z-]+\.[0-9a-f]{12}\.[a-z]+$)");
    return std::regex_match(name, kVersioned);
}

// With no slash allowed and no leading dot, a name can be neither a longer path nor "..".
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

std::filesystem::path WebGameRoute::Folder() {
    if (const char* dir = std::getenv("TWINSIGHT_PLAY_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "build-web/site";
    // A program at /srv/app/build/server gives /srv/app/build-web/site.
    return program.parent_path().parent_path() / "build-web" / "site";
}

std::optional<WebGameRoute::File> WebGameRoute::Resolve(const std::filesystem::path& folder,
                                                        std::string name, bool acceptsGzip) {
    if (name.empty()) name = "index.html";
    if (!IsPlainName(name)) return std::nullopt;
    const Kind* kind = KindOf(name);
    if (!kind) return std::nullopt;
    File file;
    file.type = kind->type;
    std::error_code ec;
    file.path = folder / name;
    // The plain file must exist even when the .gz copy is sent; a copy alone counts as not found.
    if (!std::filesystem::is_regular_file(file.path, ec)) return std::nullopt;
    auto packed = folder / (name + ".gz");
    if (acceptsGzip && kind->sendCopy && std::filesystem::is_regular_file(packed, ec)) {
        file.path = packed;
        file.gzip = true;
    }
    // Judged by the requested name, since the added .gz would not fit the pattern. Under no-cache
    // a browser may keep the file but must revalidate it before use.
    file.cacheControl = IsVersioned(name) ? "public, max-age=31536000, immutable" : "no-cache";
    return file;
}

void WebGameRoute::Install(httplib::Server& server) {
    // The final slash makes relative links in the page resolve below /play/ instead of the root.
    server.Get("/play", [](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        res.set_header("Location", "/play/");
    });
    // Found once, as the server starts, not on every request.
    server.Get(R"(/play/([^/]*))", [folder = Folder()](const httplib::Request& req,
                                                       httplib::Response& res) {
        const bool gzip = req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
        auto file = Resolve(folder, req.matches[1], gzip);
        res.set_header("X-Content-Type-Options", "nosniff");
        if (!file) {
            std::error_code ec;
            // Without index.html the 404 says the game is not built, rather than blaming the name.
            const bool built = std::filesystem::is_regular_file(folder / "index.html", ec);
            res.status = 404;
            res.set_content(built ? "No such file of the browser game.\n"
                                  : "The browser game is not built on this server "
                                    "(scripts/build-web.sh).\n",
                            "text/plain; charset=utf-8");
            return;
        }
        std::ifstream in(file->path, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        if (!in || in.bad()) {
            res.status = 500;
            res.set_content("The file could not be read.\n", "text/plain; charset=utf-8");
            return;
        }
        res.set_header("Cache-Control", file->cacheControl);
        // One URL can have a gzip and a plain body, so caches must keep them apart by this request
        // header.
        res.set_header("Vary", "Accept-Encoding");
        if (file->gzip) res.set_header("Content-Encoding", "gzip");
        res.set_content(bytes.str(), file->type);
    });
}

}  // namespace twinsight::cloud
