#pragma once

#include <memory>
#include <string>
#include <vector>

namespace twinsight::testing {

// Both sides of a test that runs the game in a second process of its own
// test binary (to kill it at a chosen moment): the first starts the binary
// again on one test and waits for it; the second, told the cloud's address
// and account through its environment, points the game's clients at that
// cloud and signs in.
class SecondProcess {
  public:
    // Runs this test binary with --gtest_filter=`filter` and this process's
    // environment plus `env` ("NAME=value" each). Returns how it ended
    // (waitpid status); -1 when it could not start, or ran longer than
    // `timeoutSeconds` and was killed.
    static int Run(const std::string& filter, const std::vector<std::string>& env,
                   double timeoutSeconds);

    struct SignIn {
        bool done = false;  // the account client has answered
        std::string uid;    // the signed-in account; empty when it failed
    };
    // Makes the game reach the cloud at `url` (a connection of its own that
    // reuses none, the config, users and statistics databases under every
    // name the game asks for them by, the account client) and starts signing
    // in; the answer lands in the result, on the UI thread.
    static std::shared_ptr<SignIn> SignInToCloud(const std::string& url, const std::string& email,
                                                 const std::string& password);
};

}  // namespace twinsight::testing
