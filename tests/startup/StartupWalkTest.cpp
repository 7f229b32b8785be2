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

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Damaged files under the root, one start each: none stops the game, each
// is logged and set aside. A device id lost with a refused session is taken
// back from the session, so the guest button reaches the same account; a
// lost preferences file leaves the downloads where they are; a session file
// that is a folder is no session.
TEST(StartupWalk, DamagedFilesUnderTheRootAreSetAsideAndTheGuestAccountIsKept) {
    testing::TempDir dir;
    const auto root = dir / "root";
    const nlohmann::json signIn = {
        {{"until", "Preloader"}}, {{"press", "GuestButton"}}, {{"until", "Main"}}};
    std::string out;
    ASSERT_EQ(RunGame(root, signIn, out), 0) << out;
    const std::string deviceId = Read(root / "device-id");
    ASSERT_EQ(deviceId.size(), 33u) << deviceId;
    const auto session = root / "session-embedded.json";
    const auto kept = nlohmann::json::parse(Read(session), nullptr, false);
    ASSERT_TRUE(kept.is_object());
    const std::string account = kept.value("userId", "");
    ASSERT_FALSE(account.empty());
    const auto download = root / "data" / "levels" / "00001" / "kept.txt";
    std::filesystem::create_directories(download.parent_path());
    std::ofstream(download) << "a download";

    // The device id and the preferences damaged, the session refused.
    std::ofstream(root / "device-id", std::ios::trunc) << "not an id at all";
    std::ofstream(root / "prefs.json", std::ios::trunc) << "{\"first_clear_directory\": 1,";
    nlohmann::json refused = kept;
    refused["refreshToken"] = "no-such-token";
    std::ofstream(session, std::ios::trunc) << refused.dump();
    ASSERT_EQ(RunGame(root, signIn, out), 0) << out;
    EXPECT_TRUE(Has(out, "moved to device-id.bad")) << out;
    EXPECT_TRUE(Has(out, "device id is recovered from the kept guest session")) << out;
    EXPECT_EQ(Read(root / "device-id"), deviceId);
    EXPECT_EQ(Read(root / "device-id.bad"), "not an id at all");
    EXPECT_TRUE(Has(out, "moved to prefs.json.bad")) << out;
    EXPECT_TRUE(Has(out, "the downloads are kept")) << out;
    EXPECT_TRUE(std::filesystem::exists(download));
    EXPECT_FALSE(Has(out, "guest: no account for this installation yet")) << out;
    const auto again = nlohmann::json::parse(Read(session), nullptr, false);
    ASSERT_TRUE(again.is_object()) << "signed in again";
    EXPECT_EQ(again.value("userId", ""), account) << "the same guest account";

    // A folder where the session file belongs.
    std::filesystem::remove(session);
    std::filesystem::create_directories(session / "inside");
    ASSERT_EQ(RunGame(root, signIn, out), 0) << out;
    EXPECT_TRUE(Has(out, "session: " + session.string() + " cannot be read as a file")) << out;
    EXPECT_TRUE(Has(out, "moved to session-embedded.json.bad")) << out;
    EXPECT_TRUE(std::filesystem::is_directory(root / "session-embedded.json.bad"));
    EXPECT_EQ(nlohmann::json::parse(Read(session), nullptr, false).value("userId", ""), account);
}

}  // namespace
}  // namespace twinsight
