// The program as an operator meets it: exit codes and messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "StudioFixture.h"

namespace twinsight::studio {
namespace {

// A code of -1 means that the program could not be started through the pipe or did not exit
// normally.
struct Outcome {
    int code = -1;
    std::string output;
};

// The arguments pass through a shell, so callers must quote paths. Error output is merged in,
// which lets tests search one text for both streams.
Outcome Studio(const std::string& args) {
    const char* bin = std::getenv("TS_BINARY_DIR");
    std::string command = std::string(bin ? bin : ".") + "/twinsight-studio " + args + " 2>&1";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) run.output += buf;
    int status = pclose(pipe);
    // pclose returns a wait status, not an exit code; the code can be taken from it only after a
    // normal exit.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLine, CheckExitsZeroOnGoodContentAndOneOnProblems) {
    Outcome good = Studio("check '" + testing::SmallBuild().string() + "'");
    EXPECT_EQ(good.code, 0) << good.output;
    EXPECT_NE(good.output.find("level(s) ok"), std::string::npos) << good.output;
    // The salience table: per island and game, and how many themes.
    for (const char* line : {"by island:\nisland 0 ", "by game:\ngame 0 ", " themes\n"})
        EXPECT_NE(good.output.find(line), std::string::npos) << line << " in\n" << good.output;

    twinsight::testing::TempDir dir;
    // Plants two faults at once: bytes that are no picture, and a data.json that parses but has no
    // keys. Both must be reported, so the check may not stop at the first.
    testing::WriteBytes(dir / "level" / "1.jpg", {1, 2, 3});
    testing::WriteBytes(dir / "level" / "2.jpg", {1, 2, 3});
    testing::WriteBytes(dir / "level" / "data.json", {'{', '}'});
    Outcome bad = Studio("check '" + (dir / "level").string() + "'");
    EXPECT_EQ(bad.code, 1) << bad.output;
    EXPECT_NE(bad.output.find("missing key \"id\""), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("1.jpg:"), std::string::npos) << bad.output;
}

TEST(CommandLine, BadArgumentsExitTwoWithTheUsage) {
    // Covers no command, an unknown one, missing arguments and numbers out of range. Exit code 2
    // keeps such mistakes apart from 1, which means faulty content.
    for (const char* args : {"", "paint", "build", "build --out /tmp/x --games 9",
                             "build --out /tmp/x --seed -1", "check"}) {
        Outcome r = Studio(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find("usage:"), std::string::npos) << args;
    }
}

}  // namespace
}  // namespace twinsight::studio
