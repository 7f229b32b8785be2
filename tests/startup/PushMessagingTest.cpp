#include <cstdio>
#include <fstream>

#include "StartupFixture.h"
#include "platform/cloud/PushMessaging.h"

namespace twinsight {
namespace {

constexpr const char* kOperatorKey = "operator-key-for-tests-1";

// Runs `twinsight-cloud push` with `arguments`; its exit status.
int Push(const std::string& arguments, std::string* output = nullptr) {
    const char* dir = std::getenv("TS_BINARY_DIR");
    const std::string command =
        std::string(dir ? dir : ".") + "/twinsight-cloud push " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    std::string out;
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pclose(pipe);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PushMessagingTest : public testing::StartupFixture {
  protected:
    void SetUp() override {
        tune = [](cloud::CloudServerOptions& o) { o.operatorKey = kOperatorKey; };
        StartupFixture::SetUp();
        settings = root.path() / "operator.json";
        std::ofstream(settings)
            << nlohmann::json{{"cloud", {{"url", cloud->BaseUrl()}, {"operatorKey", kOperatorKey}}}}
                   .dump();
    }
    std::filesystem::path settings;
};

// The first scene subscribes to "TestTopic"; a message an operator sends
// with the command line arrives and is logged field by field. A sender
// without the operator key, or with a malformed message, is refused; the
// registration token is never logged whole.
TEST_F(PushMessagingTest, TheFirstSceneLogsEachMessageOfTheTopicFieldByField) {
    ASSERT_TRUE(Scenes::Main().LoadNow("Init"));
    ASSERT_TRUE(Run([&] { return log.Contains("SubscribeAsync RanToCompletion"); }));
    EXPECT_TRUE(log.Contains("RequestPermissionAsync RanToCompletion"));
    EXPECT_TRUE(log.Contains("Messaging initialized"));
    const std::string token = PushMessaging::Main().Token();
    EXPECT_EQ(token.size(), 40u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;

    std::string out;
    ASSERT_EQ(Push("--topic TestTopic --title 'Big news' --body 'A new island' "
                   "--data '{\"island\": 7, \"kind\": \"unlock\"}' --settings " +
                       settings.string(),
                   &out),
              0)
        << out;
    ASSERT_TRUE(Run([&] { return log.Contains("  kind: unlock"); }));
    const auto lines = log.Lines();
    auto at = std::find(lines.begin(), lines.end(), "Received a new message");
    ASSERT_NE(at, lines.end());
    const std::vector<std::string> expected = {
        "Received a new message",  "title: Big news", "body: A new island",
        "from: /topics/TestTopic", "data:",           "  island: 7",
        "  kind: unlock"};
    EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected.size())),
              expected);

    // Refused sends: a wrong key, a malformed message, a bad topic.
    std::ofstream(root.path() / "wrong.json")
        << nlohmann::json{{"url", cloud->BaseUrl()}, {"operatorKey", "guess"}}.dump();
    EXPECT_EQ(
        Push("--topic TestTopic --title x --settings " + (root.path() / "wrong.json").string(),
             &out),
        1);
    EXPECT_NE(out.find("operator key required"), std::string::npos) << out;
    EXPECT_EQ(Push("--topic TestTopic --data '[1]' --settings " + settings.string(), &out), 2);
    EXPECT_EQ(Push("--topic 'Test/../x' --title x --settings " + settings.string(), &out), 1);
    EXPECT_EQ(Push("--title x --settings " + settings.string()), 2);
    // Only the one message arrived.
    RunFrames(30);
    int received = 0;
    for (const auto& line : log.Lines()) received += line == "Received a new message";
    EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace twinsight
