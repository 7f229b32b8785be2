/*
 * Checks how command-line arguments become LaunchOptions and how Apply puts them into effect.
 * Parse reports a bad command line through the error text, and the tests compare that text exactly
 * because it is what the user reads. Apply changes process-wide state (root folder, settings and
 * log file), so its test has to put all of that back.
 */
#include <gtest/gtest.h>

#include "platform/services/AppPaths.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/LaunchOptions.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "support/TempDir.h"

namespace twinsight {
namespace {

TEST(LaunchOptions, UnderstandsEveryOptionInBothForms) {
    // Mixes "--name value" and "--name=value" in one command line, so switching between the forms
    // must not shift the following arguments.
    const auto options =
        LaunchOptions::Parse({"--headless", "--frames", "120", "--screenshot=shot.png", "--root",
                              "/tmp/r", "--settings=s.json", "--cloud", "http://127.0.0.1:8080"});
    ASSERT_TRUE(options.Ok()) << options.error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 120);
    EXPECT_EQ(options.screenshot, "shot.png");
    EXPECT_EQ(options.root, "/tmp/r");
    EXPECT_EQ(options.settings, "s.json");
    EXPECT_EQ(options.cloud, "http://127.0.0.1:8080");
    // Options that were not given keep their defaults, here no version output and a size of 1334
    // by 750.
    EXPECT_FALSE(options.version);
    EXPECT_EQ(options.width, 1334);
    EXPECT_EQ(options.height, 750);

    const auto scripted =
        LaunchOptions::Parse({"--headless", "--size", "1024x768", "--script=walk.json"});
    ASSERT_TRUE(scripted.Ok()) << scripted.error;
    EXPECT_EQ(scripted.width, 1024);
    EXPECT_EQ(scripted.height, 768);
    EXPECT_EQ(scripted.script, "walk.json");
    // A capital X separates width and height as well.
    EXPECT_EQ(LaunchOptions::Parse({"--size=2048X1536"}).height, 1536);

    const char* argv[] = {"twinsight", "--version"};
    // This overload takes main's arguments and skips the program name; otherwise "twinsight" would
    // be an unexpected argument.
    EXPECT_TRUE(LaunchOptions::Parse(2, argv).version);
    EXPECT_TRUE(LaunchOptions::Parse({"--help"}).help);
    EXPECT_TRUE(LaunchOptions::Parse({}).Ok());
}

TEST(LaunchOptions, BadCommandLinesGiveAClearMessage) {
    // Numbers must be used up completely ("12x" fails) and fit their range: 99999999999 exceeds a
    // 32-bit int. An option is not taken as the value of the one before it, so "--root --headless"
    // lacks a folder. The last two cases are about combinations: each option is valid alone, but a
    // script needs --headless and decides for itself when the run ends.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"level3"}, "unexpected argument 'level3'"},
        {{"--frames"}, "--frames needs a whole number of frames"},
        {{"--frames", "ten"}, "--frames needs a whole number of at least 1, not 'ten'"},
        {{"--frames", "0"}, "--frames needs a whole number of at least 1, not '0'"},
        {{"--frames=-3"}, "--frames needs a whole number of at least 1, not '-3'"},
        {{"--frames", "12x"}, "--frames needs a whole number of at least 1, not '12x'"},
        {{"--frames", "99999999999"},
         "--frames needs a whole number of at least 1, not '99999999999'"},
        {{"--root", "--headless"}, "--root needs a folder"},
        {{"--settings="}, "--settings needs a file"},
        {{"--cloud", "ftp://host"}, "--cloud needs an http:// or https:// URL, not 'ftp://host'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--size", "1334"}, "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '1334'"},
        {{"--size", "1334x"}, "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '1334x'"},
        {{"--size", "0x750"}, "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '0x750'"},
        {{"--size=99999x750"},
         "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '99999x750'"},
        {{"--size", "1334x750px"},
         "--size needs WIDTHxHEIGHT in pixels (16 to 8192 each), not '1334x750px'"},
        {{"--script", "a.json"}, "--script needs --headless"},
        {{"--headless", "--script", "a.json", "--frames", "3"},
         "--script ends the run itself; leave out --frames"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto options = LaunchOptions::Parse(arguments);
        // The message also names the first argument, which tells the cases apart when one fails.
        EXPECT_EQ(options.error, message) << arguments.front();
    }
    EXPECT_NE(LaunchOptions::Usage().find("--screenshot FILE"), std::string::npos);
}

TEST(LaunchOptions, ApplySetsRootSettingsAndLogFile) {
    testing::TempDir dir;
    ASSERT_TRUE(AtomicFile::Write(dir / "s.json", R"({"supportEmail": "help@example.test"})"));
    // Settings is a single shared instance, so the old address is remembered and merged back at
    // the end.
    const std::string before = Settings::Instance().GetString("supportEmail");
    auto options = LaunchOptions::Parse(
        {"--root", (dir / "root").string(), "--settings", (dir / "s.json").string()});
    ASSERT_TRUE(options.Apply());
    EXPECT_EQ(AppPaths::Root(), dir / "root");
    EXPECT_EQ(Settings::Instance().GetString("supportEmail"), "help@example.test");
    // Written after Apply, so it must land in the log below the new root.
    Log::Info("into the file");
    EXPECT_NE(
        AtomicFile::Read(dir / "root" / "logs" / "debug.log").value_or("").find("into the file"),
        std::string::npos);

    // Parse accepts the name without opening the file. Apply is the step that fails, and it puts
    // the file name into error.
    auto broken = LaunchOptions::Parse({"--settings", (dir / "missing.json").string()});
    EXPECT_FALSE(broken.Apply());
    EXPECT_NE(broken.error.find("missing.json"), std::string::npos);

    // The log file lies inside the temporary folder, so it is closed before that folder is removed
    // at the end of the test.
    Log::CloseFile();
    Settings::Instance().Merge({{"supportEmail", before}});
    AppPaths::SetRoot({});
}

}  // namespace
}  // namespace twinsight
