#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TempDir.h"

namespace twinsight {
namespace {

// Runs the game headless in `root` with a script; the exit status and
// everything it printed.
int RunGame(const std::filesystem::path& root, const nlohmann::json& script, std::string& output) {
    const char* dir = std::getenv("TS_BINARY_DIR");
    const auto file = root.parent_path() / "script.json";
    std::ofstream(file) << script.dump();
    const std::string command = std::string(dir ? dir : ".") + "/twinsight --headless --root " +
                                root.string() + " --script " + file.string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    output.clear();
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Has(const std::string& output, const std::string& part) {
    return output.find(part) != std::string::npos;
}

// The game as a player meets it, through the script driver: the first start
// shows the sign-in screen, the guest button runs the loading chain to
// "Main"; the restart goes straight to "Main" on the kept session; a kept
// session the cloud refuses (expired, revoked, tampered with) is dropped
// and the sign-in screen comes back, where the same guest account is
// reached again.
TEST(StartupWalk, FirstStartSignsInAsGuestAndTheRestartGoesStraightToMain) {
    testing::TempDir dir;
    const auto root = dir / "root";
    std::string out;
    ASSERT_EQ(RunGame(root,
                      {{{"until", "Preloader"}},
                       {{"press", "GuestButton"}},
                       {{"until", "Main"}},
                       {{"wait", 0.2}}},
                      out),
              0)
        << out;
    EXPECT_TRUE(Has(out, "PreloaderScene: sign-in screen")) << out;
    EXPECT_TRUE(Has(out, "loading chain: config")) << out;
    EXPECT_TRUE(Has(out, "Scene loaded: Main")) << out;

    ASSERT_EQ(RunGame(root, {{{"until", "Main"}}}, out), 0) << out;
    EXPECT_TRUE(Has(out, "signed in again with the kept session")) << out;
    EXPECT_FALSE(Has(out, "PreloaderScene: sign-in screen")) << out;

    // A kept session the cloud does not know.
    const auto session = root / "session-embedded.json";
    ASSERT_TRUE(std::filesystem::exists(session));
    std::ofstream(session, std::ios::trunc) << R"({"refreshToken": "no-such-token"})";
    ASSERT_EQ(
        RunGame(root, {{{"until", "Preloader"}}, {{"press", "GuestButton"}}, {{"until", "Main"}}},
                out),
        0)
        << out;
    EXPECT_TRUE(Has(out, "the kept session could not be restored")) << out;
    EXPECT_TRUE(Has(out, "PreloaderScene: sign-in screen")) << out;
}

}  // namespace
}  // namespace twinsight
