#pragma once

// redis-server on a free loopback port over a folder of its own, with an
// append-only file fsynced before every answer (Redis's most durable
// setting, the anchor of the cloud's durable writes), given more settings
// when asked and run under `wrapper` (a command such as taskset); stopped
// when this goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RedisClient.h"
#include "support/LoopbackPort.h"

namespace twinsight::bench {

class RedisServer {
  public:
    explicit RedisServer(const std::filesystem::path& dir,
                         const std::vector<std::string>& more = {},
                         const std::vector<std::string>& wrapper = {}) {
        port_ = testing::FreeLoopbackPort();
        std::filesystem::create_directories(dir);
        std::vector<std::string> all = wrapper;
        all.insert(all.end(),
                   {"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--dir",
                    dir.string(), "--appendonly", "yes", "--appendfsync", "always", "--save", ""});
        all.insert(all.end(), more.begin(), more.end());
        pid_ = fork();
        if (pid_ == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        for (int i = 0; i < 200 && !up_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            up_ = RedisClient(port_).Ok();
        }
    }
    ~RedisServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    RedisServer(const RedisServer&) = delete;
    RedisServer& operator=(const RedisServer&) = delete;

    bool Ok() const { return up_; }
    int Port() const { return port_; }

  private:
    int port_ = 0;
    pid_t pid_ = -1;
    bool up_ = false;
};

}  // namespace twinsight::bench
