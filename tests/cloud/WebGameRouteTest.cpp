// The browser game at /play/ on a real server: each file with its content
// type, the compressed copy only to a browser that takes gzip, a year's
// caching for files named by their content's hash and none for the page,
// and nothing but plain names of the game's folder.
#include <httplib.h>
#include <stdlib.h>

#include <fstream>

#include "CloudTestSupport.h"
#include "WebGameRoute.h"

namespace twinsight::cloud::testing {
namespace {

// The length is given because the bytes start with a NUL: built from the bare literal, the string
// would end there and be empty.
const std::string kPlainWasm("\0asm-plain", 10);

class WebGameRouteTest : public CloudTest {
  protected:
    void SetUp() override {
        site_ = dir_.path() / "site";
        std::filesystem::create_directories(site_);
        Write("index.html", "<!doctype html>page");
        // Neither real gzip nor equal to the page, so serving it in the page's place would show in
        // the body.
        Write("index.html.gz", "stale-copy");
        Write("twinsight.9d3e7c15a0b4.wasm", kPlainWasm);
        Write("twinsight.9d3e7c15a0b4.wasm.gz", "gzipped-wasm");
        Write("manifest.webmanifest", "{}");
        Write("notes.txt", "not the game's");
        std::filesystem::create_directories(dir_.path() / "secret");
        // Lands beside the site folder, not in it. The directory is made first because an output
        // stream creates none, and Write reports no failure.
        Write("../secret/key.js", "secret");
        // Set before the base SetUp, so whatever that starts finds the folder named and already
        // filled.
        setenv("TWINSIGHT_PLAY_DIR", site_.c_str(), 1);
        CloudTest::SetUp();
    }
    void TearDown() override {
        CloudTest::TearDown();
        unsetenv("TWINSIGHT_PLAY_DIR");
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(site_ / name, std::ios::binary) << bytes;
    }
    httplib::Result Get(const std::string& path, bool gzip) {
        httplib::Client client("127.0.0.1", server_->Port());
        // Leaves the body as it was sent; the library would otherwise try to unpack
        // "gzipped-wasm", which is labelled gzip but is plain text.
        client.set_decompress(false);
        httplib::Headers headers;
        if (gzip) headers.emplace("Accept-Encoding", "gzip, deflate, br");
        return client.Get(path, headers);
    }
    std::filesystem::path site_;
};

TEST_F(WebGameRouteTest, ServesTheGamesFilesWithTheirTypesAndCaching) {
    struct Case {
        const char* path;
        bool gzip;
        int status;
        const char* type;
        // A std::string, since the wasm bytes hold a NUL at which a C string would end.
        std::string body;
        const char* encoding;
        const char* cache;
    };
    const std::vector<Case> cases = {
        {"/play/", false, 200, "text/html; charset=utf-8", "<!doctype html>page", "", "no-cache"},
        {"/play/index.html", false, 200, "text/html; charset=utf-8", "<!doctype html>page", "",
         "no-cache"},
        {"/play/twinsight.9d3e7c15a0b4.wasm", true, 200, "application/wasm", "gzipped-wasm", "gzip",
         "public, max-age=31536000, immutable"},
        {"/play/twinsight.9d3e7c15a0b4.wasm", false, 200, "application/wasm", kPlainWasm, "",
         "public, max-age=31536000, immutable"},
        {"/play/manifest.webmanifest", false, 200, "application/manifest+json", "{}", "",
         "no-cache"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.gzip ? " (gzip)" : ""));
        auto res = Get(c.path, c.gzip);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(res->body, c.body);
        // An empty expectation means no such header, because get_header_value gives "" for one
        // that was not sent.
        EXPECT_EQ(res->get_header_value("Content-Encoding"), c.encoding);
        EXPECT_EQ(res->get_header_value("Cache-Control"), c.cache);
    }
    // The page's text goes out compressed by the server, never as a copy
    // lying beside it.
    auto page = Get("/play/index.html", true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The body is not unpacked here, so the test looks for the neighbour's plain text instead of
    // comparing the page.
    EXPECT_EQ(page->body.find("stale-copy"), std::string::npos);
    auto bare = Get("/play", false);
    ASSERT_TRUE(bare);
    // The client does not follow redirects unless told to, so the 301 itself arrives here.
    EXPECT_EQ(bare->status, 301);
    EXPECT_EQ(bare->get_header_value("Location"), "/play/");
}

TEST_F(WebGameRouteTest, NamesOutsideTheGamesFolderOrOfOtherKindsAreNotServed) {
    // Both encoded paths decode to ../secret/key.js, which SetUp really wrote, and notes.txt and
    // the .gz copy exist too, so a 404 for these comes from the name and not from an absent file.
    for (const char* path : {"/play/notes.txt", "/play/missing.js", "/play/..%2Fsecret%2Fkey.js",
                             "/play/%2E%2E/secret/key.js", "/play/.hidden.js",
                             "/play/twinsight.9d3e7c15a0b4.wasm.gz", "/play/sub/index.html"}) {
        SCOPED_TRACE(path);
        auto res = Get(path, true);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("secret"), std::string::npos);
    }
    // A server without a built game says how to build it.
    std::filesystem::remove(site_ / "index.html");
    auto res = Get("/play/", false);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    EXPECT_NE(res->body.find("scripts/build-web.sh"), std::string::npos);
}

}  // namespace
}  // namespace twinsight::cloud::testing
