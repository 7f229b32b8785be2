// Sign-in and sign-up under attack: guessed passwords, floods of sign-ups from
// one address, and bursts of password hashing that must not take the memory
// of the machine.
#include <sys/types.h>

#include <fstream>
#include <thread>

#include "CloudProcess.h"
#include "CloudTestSupport.h"

namespace twinsight::cloud::testing {
namespace {

class AuthLimitsTest : public CloudTest {
  protected:
    void Configure(CloudServerOptions& options) override {
        options.authAttemptsPerAddress = 16;
        options.authFailuresPerAccount = 5;
        options.authWindowSeconds = 600;
    }
    Reply SignIn(const std::string& email, const std::string& password) {
        return Send("POST", "/auth/signInWithPassword",
                    nlohmann::json{{"email", email}, {"password", password}}.dump());
    }
};

TEST_F(AuthLimitsTest, GuessedPasswordsAreStoppedPerAccount) {
    Account me = SignUp("me@example.com", "right-password");
    int wrong = 0, limited = 0;
    int64_t retryAfter = 0;
    httplib::Client client("127.0.0.1", server_->Port());
    for (int i = 0; i < 100; ++i) {
        // Another address each time: the account itself is what is guarded.
        auto r = client.Post(
            "/auth/signInWithPassword", {{"X-Forwarded-For", "10.0.0." + std::to_string(i)}},
            nlohmann::json{{"email", "ME@example.com"}, {"password", "guess-" + std::to_string(i)}}
                .dump(),
            "application/json");
        ASSERT_TRUE(r);
        if (r->status == 400) ++wrong;
        if (r->status != 429) continue;
        ++limited;
        nlohmann::json body = nlohmann::json::parse(r->body);
        retryAfter = body["retryAfter"];
        EXPECT_EQ(r->get_header_value("Retry-After"), std::to_string(retryAfter));
        EXPECT_NE(body["error"].get<std::string>().find("try again"), std::string::npos);
        // Counting stopped: every refusal shows the same window.
        break;
    }
    EXPECT_EQ(wrong, 5);
    EXPECT_EQ(limited, 1);
    EXPECT_GT(retryAfter, 0);
    EXPECT_LE(retryAfter, 600);
    for (int i = 0; i < 94; ++i) ASSERT_EQ(SignIn("me@example.com", "guess").status, 429);
    // The right password waits too, until the window has passed.
    EXPECT_EQ(SignIn("me@example.com", "right-password").status, 429);
    clock_->Advance(static_cast<double>(retryAfter));
    Reply ok = SignIn("me@example.com", "right-password");
    EXPECT_EQ(ok.status, 200) << ok.body;
    // Another account was never held up.
    EXPECT_EQ(SignUp("other@example.com").uid.empty(), false);
}

TEST_F(AuthLimitsTest, OneAddressCannotSignUpWithoutEnd) {
    int accepted = 0;
    Reply refused;
    for (int i = 0; i < 20 && refused.status == 0; ++i) {
        Reply r = Send("POST", "/auth/signUp",
                       nlohmann::json{{"email", "p" + std::to_string(i) + "@example.com"},
                                      {"password", "123456"}}
                           .dump());
        if (r.status == 200) ++accepted;
        if (r.status == 429) refused = r;
    }
    EXPECT_EQ(accepted, 16);
    ASSERT_EQ(refused.status, 429) << refused.body;
    EXPECT_GT(refused.json["retryAfter"].get<int64_t>(), 0);
    // Credential sign-ins come from the same budget.
    EXPECT_EQ(Send("POST", "/auth/signInWithCredential",
                   R"({"providerId":"facebook.com","accessToken":"fb-token-ann"})")
                  .status,
              429);
    clock_->Advance(601);
    EXPECT_EQ(SignUp("late@example.com").uid.empty(), false);
}

// The peak resident memory of a process, in bytes.
size_t PeakMemory(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

TEST(AuthHashing, ABurstOfSignUpsStaysWithinTheHashBudget) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own memory hides the hashes' share";
#endif
    twinsight::testing::TempDir dir;
    std::ofstream(dir / "settings.json") << R"({"hashMemoryBudgetBytes": 67108864})";
    CloudProcess server;
    ASSERT_TRUE(server.Start(
        {"--store", (dir / "store").string(), "--settings", (dir / "settings.json").string()}));
    std::vector<std::thread> clients;
    std::atomic<int> ok{0};
    for (int i = 0; i < 16; ++i) {
        clients.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_read_timeout(120);
            auto r = client.Post("/auth/signUp",
                                 nlohmann::json{{"email", "b" + std::to_string(i) + "@example.com"},
                                                {"password", "123456"}}
                                     .dump(),
                                 "application/json");
            if (r && r->status == 200) ++ok;
        });
    }
    for (auto& t : clients) t.join();
    EXPECT_EQ(ok, 16);
    // One 64 MiB hash at a time, plus the server itself; four at once would pass 256 MiB.
    size_t peak = PeakMemory(server.Pid());
    EXPECT_GT(peak, size_t{60} << 20) << "the hash's memory shows";
    EXPECT_LT(peak, size_t{140} << 20);
}

}  // namespace
}  // namespace twinsight::cloud::testing
