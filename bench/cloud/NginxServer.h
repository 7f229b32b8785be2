#pragma once

// nginx serving a folder of static files on a free loopback port, as the
// anchor the cloud's request path is measured against: a configuration of
// its own (no access log, long keep-alive, one worker per core given), run
// in the foreground under `wrapper` (a command such as taskset) and stopped
// when this goes. Its CPU time is the master's and every worker's.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "support/LoopbackPort.h"

namespace twinsight::bench {

class NginxServer {
  public:
    NginxServer(const std::filesystem::path& dir, const std::filesystem::path& root, int workers,
                const std::vector<std::string>& wrapper = {}) {
        port_ = testing::FreeLoopbackPort();
        std::filesystem::create_directories(dir);
        const std::string d = dir.string();
        std::ofstream(dir / "nginx.conf")
            << "worker_processes " << workers << ";\n"
            << "daemon off;\nuser root;\npid " << d << "/nginx.pid;\n"
            << "error_log " << d << "/error.log;\n"
            << "events { worker_connections 4096; }\n"
            << "http {\n  access_log off;\n  keepalive_requests 1000000;\n"
            << "  keepalive_timeout 30;\n  tcp_nodelay on;\n"
            << "  client_body_temp_path " << d << "/body;\n"
            << "  default_type application/json;\n"
            << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
            << "    root " << root.string() << ";\n  }\n}\n";
        std::vector<std::string> all = wrapper;
        all.insert(all.end(), {"nginx", "-p", d, "-c", d + "/nginx.conf"});
        pid_ = fork();
        if (pid_ == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        for (int i = 0; i < 200 && !up_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            int fd = testing::ConnectLoopback(port_);
            up_ = fd >= 0;
            if (fd >= 0) ::close(fd);
        }
    }
    ~NginxServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool Ok() const { return up_; }
    int Port() const { return port_; }
    // CPU seconds the master and its workers have used so far.
    double CpuSeconds() const {
        double total = ProcessCpuSeconds(pid_);
        DIR* proc = opendir("/proc");
        while (proc) {
            dirent* entry = readdir(proc);
            if (!entry) break;
            pid_t pid = std::atoi(entry->d_name);
            if (pid > 0 && ParentOf(pid) == pid_) total += ProcessCpuSeconds(pid);
        }
        if (proc) closedir(proc);
        return total;
    }

  private:
    static pid_t ParentOf(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t end = line.rfind(')');
        if (end == std::string::npos || end + 4 >= line.size()) return -1;
        return std::atoi(line.c_str() + line.find(' ', end + 3) + 1);
    }

    int port_ = 0;
    pid_t pid_ = -1;
    bool up_ = false;
};

}  // namespace twinsight::bench
