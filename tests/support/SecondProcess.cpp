/*
 * Starts the running test binary again on a chosen test, and gives that second process its cloud
 * clients. Run belongs to the parent and blocks until the child ends or its time is up.
 * SignInToCloud belongs to the child: it installs the default connection, databases and account
 * client, then returns before the sign-in has been answered.
 */
#include "SecondProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/HttpAuth.h"
#include "platform/cloud/HttpDatabase.h"

extern char** environ;

namespace twinsight::testing {

int SecondProcess::Run(const std::string& filter, const std::vector<std::string>& extra,
                       double timeoutSeconds) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    // These pointers lead into env's strings, so env must not change from here until the spawn.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filterArg = "--gtest_filter=" + filter;
    char* argv[] = {self.data(), filterArg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    constexpr auto kPoll = std::chrono::milliseconds(50);
    // 2 seconds make 2000 / 50 = 40 polls; anything under 0.05 makes none, and the child is killed
    // at once.
    const int polls = static_cast<int>(timeoutSeconds * 1000 / kPoll.count());
    int status = 0;
    for (int waited = 0; waited < polls; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(kPoll);
    }
    kill(pid, SIGKILL);
    // Collects the killed child, which would otherwise remain as a zombie.
    waitpid(pid, &status, 0);
    return -1;
}

std::shared_ptr<SecondProcess::SignIn> SecondProcess::SignInToCloud(const std::string& url,
                                                                    const std::string& email,
                                                                    const std::string& password) {
    auto connection = std::make_shared<CloudConnection>(url);
    connection->SetReuseConnections(false);
    CloudConnection::SetDefault(connection);
    for (const char* name : {"config", "users", "statistics"}) {
        // One client serves all three spellings: "users", "/db/users" and the full address ending
        // in /db/users.
        auto db = std::make_shared<HttpDatabase>(connection, name);
        for (const std::string& at :
             {std::string(name), "/db/" + std::string(name), url + "/db/" + name})
            Database::SetInstance(at, db);
    }
    auto auth = std::make_shared<HttpAuth>(connection);
    Auth::SetDefaultInstance(auth);
    auto signIn = std::make_shared<SignIn>();
    // The callback shares ownership of the result, so it stays valid even if the caller drops it.
    // uid is filled before done is set.
    auth->SignInWithEmailAndPassword(
        email, password, [signIn](const CloudResult&, const std::optional<AuthUser>& user) {
            if (user) signIn->uid = user->userId;
            signIn->done = true;
        });
    return signIn;
}

}  // namespace twinsight::testing
