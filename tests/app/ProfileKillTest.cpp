// The game killed while it stores the profile: a real `twinsight` process
// plays simulated matches against this test's cloud and is killed (SIGKILL)
// the moment the cloud has stored a won game, before the game hears the
// answer. The next start of the game on the same folder finds the profile
// whole: the won game with the stars it put in the star chest, nothing played
// or granted again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "SqliteTreeStore.h"
#include "TreePath.h"
#include "support/CloudFixture.h"
#include "support/TempDir.h"

extern char** environ;

namespace twinsight::testing {
namespace {

std::string Binary() {
    const char* dir = std::getenv("TS_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/twinsight";
}

class ProfileKillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CloudFixture::Options options;
        options.signIn = false;
        options.contentDir = TS_CONTENT_DIR;
        options.tune = [this](cloud::CloudServerOptions& o) {
            o.logRequests = true;
            o.logSink = [this](const std::string& line) { Watch(line); };
        };
        cloud_ = std::make_unique<CloudFixture>(options);
        ASSERT_TRUE(cloud_->Ok()) << cloud_->Error();
        // A reader of its own beside the cloud's: the watch below reads while
        // the cloud is in the middle of answering.
        std::string error;
        ASSERT_TRUE(reader_.Open(cloud_->Folder() / "store" / "tree.db", false, &error)) << error;
    }
    void TearDown() override {
        // The cloud goes before the members its log lines reach.
        cloud_.reset();
        reader_.Close();
    }

    // The stored value at `path` of the users database; null when absent.
    nlohmann::json Stored(const std::string& path) {
        std::string error;
        auto at = cloud::TreePath::Parse(path, &error);
        auto value = at ? reader_.Read("users", *at, &error) : std::nullopt;
        EXPECT_TRUE(value) << path << ": " << error;
        return value ? *value : nullptr;
    }

    // Every request line of the cloud: once a write has stored the first
    // won game, the game dies before the answer reaches it.
    void Watch(const std::string& line) {
        const std::string users = "/db/users/users/";
        if ((line.rfind("PUT ", 0) != 0 && line.rfind("PATCH ", 0) != 0) ||
            line.find(" 200 ") == std::string::npos || line.find(users) == std::string::npos)
            return;
        const size_t at = line.find(users) + users.size();
        const std::string uid = line.substr(at, line.find_first_of("/.", at) - at);
        std::lock_guard<std::mutex> lock(watchMutex_);
        const pid_t game = game_.load();
        if (game <= 0 || killed_) return;
        if (Stored("users/" + uid + "/progress/default/game_0").is_null()) return;
        uid_ = uid;
        killed_ = true;
        ::kill(game, SIGKILL);
    }

    // Runs the game on `root` with `arguments`; its output goes to `out`.
    // Answers how it ended (waitpid status), -1 when it had to be stopped.
    int RunGame(const std::filesystem::path& root, const std::vector<std::string>& arguments,
                const std::filesystem::path& out) {
        std::vector<std::string> args = {Binary(),          "--headless", "--cloud",
                                         cloud_->BaseUrl(), "--root",     root.string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        if (spawned != 0) return -1;
        game_ = pid;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::lock_guard<std::mutex> lock(watchMutex_);
        game_ = 0;
        return status;
    }

    static std::string Text(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<CloudFixture> cloud_;
    cloud::SqliteTreeStore reader_;
    std::mutex watchMutex_;
    std::atomic<pid_t> game_{0};
    bool killed_ = false;
    std::string uid_;
};

TEST_F(ProfileKillTest, KilledAsAWonGameIsStoredTheNextStartFindsTheProfileWhole) {
    TempDir root;
    const auto firstOut = root / "first.txt";
    const int status =
        RunGame(root.path(), {"--simulate", "3", "--policy", "fast", "--seed", "2"}, firstOut);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game was to be killed; status " << status << "\n"
        << Text(firstOut);
    const std::string record = "users/" + uid_;
    const nlohmann::json won = Stored(record + "/progress/default/game_0");
    ASSERT_TRUE(won.is_object()) << won.dump();
    const nlohmann::json wonStars = Stored(record + "/progress/default/game_0/stars");
    ASSERT_TRUE(wonStars.is_number()) << won.dump();
    const int stars0 = static_cast<int>(wonStars.get<double>());
    EXPECT_EQ(Stored(record + "/star_chest"), stars0) << "the won game's stars are in the chest";

    // The next start plays on from the next game, and the first one's stars
    // are counted once.
    const auto secondOut = root / "second.txt";
    const int again =
        RunGame(root.path(), {"--simulate", "1", "--policy", "fast", "--seed", "3"}, secondOut);
    const std::string output = Text(secondOut);
    ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0) << again << "\n" << output;
    ASSERT_NE(output.find("match 1: game 1, "), std::string::npos) << output;
    const nlohmann::json nextStars = Stored(record + "/progress/default/game_1/stars");
    const bool wonNext = output.find("match 1: game 1, won") != std::string::npos;
    ASSERT_EQ(nextStars.is_number(), wonNext) << output;
    const int stars1 = wonNext ? static_cast<int>(nextStars.get<double>()) : 0;
    EXPECT_EQ(Stored(record + "/star_chest"), stars0 + stars1);
    EXPECT_EQ(Stored(record + "/progress/default/game_0"), won) << "stored once, not again";
    for (const char* member : {"name", "coins", "lives", "boosters", "uuid"})
        EXPECT_FALSE(Stored(record + "/" + member).is_null()) << member;
}

}  // namespace
}  // namespace twinsight::testing
