#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestLogs.h"

namespace twinsight::cloud::testing {

// A twinsight-cloud child process ("serve" on a random port of 127.0.0.1),
// killed with SIGKILL when the object goes away.
class CloudProcess {
  public:
    // Starts `twinsight-cloud serve --listen 127.0.0.1:0 ARGS...` (through
    // `wrapper`, a command such as taskset, when given) and waits for the line
    // that names its address; false when it did not come.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& wrapper = {}) {
        const char* bin = std::getenv("TS_BINARY_DIR");
        if (!bin) return false;
        std::string program = std::string(bin) + "/twinsight-cloud";
        std::vector<std::string> all = wrapper;
        all.insert(all.end(), {program, "serve", "--listen", "127.0.0.1:0"});
        all.insert(all.end(), args.begin(), args.end());
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            // Its log is kept for the end-of-suite check that no secret reached one.
            std::string log = twinsight::testing::TestLogs::File("cloud-process").string();
            int err = log.empty() ? open("/dev/null", O_WRONLY)
                                  : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(err, 2);
            close(out[0]);
            if (maxOpenFiles_ || softOpenFiles_) {
                rlimit limit{};
                getrlimit(RLIMIT_NOFILE, &limit);
                if (maxOpenFiles_) limit.rlim_max = maxOpenFiles_;
                limit.rlim_cur = maxOpenFiles_ ? maxOpenFiles_ : softOpenFiles_;
                setrlimit(RLIMIT_NOFILE, &limit);
            }
            if (maxFileBytes_) {
                rlimit limit{maxFileBytes_, maxFileBytes_};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);
            }
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        // The child announces its address on one line.
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        bool ok = f && fgets(line, sizeof line, f) != nullptr;
        if (f) fclose(f);
        std::string text = line;
        size_t colon = text.rfind(':');
        if (!ok || colon == std::string::npos) return false;
        port_ = std::atoi(text.c_str() + colon + 1);
        return port_ > 0;
    }
    // Runs `twinsight-cloud ARGS...` to its end and answers its exit status
    // (-1 when it could not run or did not exit); what it writes lands in
    // *out and *errors when given (small outputs: stdout is read first).
    static int Run(const std::vector<std::string>& args, std::string* out = nullptr,
                   std::string* errors = nullptr) {
        const char* bin = std::getenv("TS_BINARY_DIR");
        if (!bin) return -1;
        std::string program = std::string(bin) + "/twinsight-cloud";
        int outPipe[2], errPipe[2];
        if (pipe(outPipe) != 0) return -1;
        if (pipe(errPipe) != 0) {
            close(outPipe[0]);
            close(outPipe[1]);
            return -1;
        }
        pid_t pid = fork();
        if (pid == 0) {
            dup2(outPipe[1], 1);
            dup2(errPipe[1], 2);
            close(outPipe[0]);
            close(errPipe[0]);
            std::vector<char*> argv = {program.data()};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        for (auto [fd, text] :
             {std::pair<int, std::string*>{outPipe[0], out}, {errPipe[0], errors}}) {
            char buf[512];
            ssize_t n;
            while ((n = read(fd, buf, sizeof buf)) > 0)
                if (text) text->append(buf, static_cast<size_t>(n));
            close(fd);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ~CloudProcess() { Kill(); }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // Limits the size of every file the next Start's process writes (a full
    // disk without one): writing past it then fails.
    void LimitFileSize(size_t bytes) { maxFileBytes_ = bytes; }
    // Limits how many files the next Start's process may hold open (soft
    // and hard limit alike).
    void LimitOpenFiles(size_t files) { maxOpenFiles_ = files; }
    // Starts the next process with this soft limit on open files (the hard
    // limit stays).
    void StartWithSoftOpenFiles(size_t files) { softOpenFiles_ = files; }

  private:
    pid_t pid_ = -1;
    size_t maxFileBytes_ = 0;
    size_t maxOpenFiles_ = 0;
    size_t softOpenFiles_ = 0;
    int port_ = 0;
};

}  // namespace twinsight::cloud::testing
