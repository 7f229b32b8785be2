/*
 * Runs the installed PostgreSQL programs to give tests a throwaway server and plain libpq sessions
 * on it. Boot picks the programs and the owning user, makes the folder and runs initdb; StandbyOf
 * fills its folder with a base backup instead. Both then go through StartAndWatch, which needs a
 * filled data folder, chooses the port and forks the watchdog. An empty error_ is what marks a
 * server as usable, so each failing step of the setup leaves a text there.
 */
#include "PostgresServer.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "LoopbackPort.h"

namespace twinsight::testing {

namespace {

// initdb creates this role as the cluster's superuser, and the base backup and the session
// addresses log in as it, so they must all use the same name.
constexpr const char* kUser = "twinsight";

// The newest PostgreSQL server programs installed (Debian keeps them per version).
std::filesystem::path FindServerBin() {
    // An empty path means that no version folder holds an initdb; Boot turns that into an error
    // text.
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // With ec a missing folder gives an empty loop rather than an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(entry.path() / "bin" / "initdb", ec))
            found.push_back(entry.path() / "bin");
    // Compares the version folders as numbers: for /usr/lib/postgresql/9/bin and
    // /usr/lib/postgresql/16/bin it compares 9 with 16, so 16 ends up last. As text, "16" would
    // sort before "9".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::atoi(a.parent_path().filename().c_str()) <
               std::atoi(b.parent_path().filename().c_str());
    });
    return found.empty() ? std::filesystem::path() : found.back();
}

}  // namespace

PostgresServer& PostgresServer::Shared() {
    // Built on the first call and destroyed at normal process exit. A failed boot is not tried
    // again: later callers get the same object with its error.
    static PostgresServer server(false);
    return server;
}

PostgresServer::PostgresServer(bool durable) : durable_(durable) {
    // Ok() looks at error_ alone, so a failed Boot must not leave it empty.
    if (!Boot() && error_.empty()) error_ = "unknown failure";
}

PostgresServer::~PostgresServer() {
    // The stop comes before the folder is removed, as pg_ctl finds the server through the data
    // folder.
    if (!dir_.empty() && Ok())
        RunAsOwner({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "immediate",
                    "-w", "stop"});
    // Ends the watchdog's wait; it then runs its own stop and removal for this folder.
    if (watchdogPipe_ >= 0) ::close(watchdogPipe_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

// Runs one program as the cluster's owner and waits for it. args[0] must be a full path, since
// execv does not search PATH. Returns the exit code: 126 when the child could not change user, 127
// when the program could not be executed. It is -1 when fork or waitpid failed or a signal ended
// the child.
int PostgresServer::RunAsOwner(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        if (ownerUid_ >= 0) {
            // The groups go first: after setuid the process no longer has the right to change
            // them.
            if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(ownerGid_)) != 0 ||
                setuid(static_cast<uid_t>(ownerUid_)) != 0)
                _exit(126);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and static destructors copied from the parent, among them
        // the one of the Shared server.
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PostgresServer::Boot() {
    bin_ = FindServerBin();
    if (bin_.empty()) {
        error_ = "no PostgreSQL server programs under /usr/lib/postgresql (package postgresql)";
        return false;
    }
    // The server refuses to run as root: hand the cluster to the system's
    // postgres user then.
    if (geteuid() == 0) {
        passwd* pw = getpwnam("postgres");
        if (!pw) {
            error_ = "running as root and there is no \"postgres\" user to own the server";
            return false;
        }
        // Both ids stay -1 when not running as root; RunAsOwner and the chown below then leave the
        // user alone.
        ownerUid_ = static_cast<int>(pw->pw_uid);
        ownerGid_ = static_cast<int>(pw->pw_gid);
    }
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("ts-pg-" + std::to_string(rd() % 1000000000));
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
        error_ = "cannot make " + dir_.string();
        return false;
    }
    // The folder was just made by root; without this the postgres user could not create "data" in
    // it.
    if (ownerUid_ >= 0 &&
        chown(dir_.c_str(), static_cast<uid_t>(ownerUid_), static_cast<gid_t>(ownerGid_)) != 0) {
        error_ = "cannot hand " + dir_.string() + " to the postgres user";
        return false;
    }
    // "trust" lets local connections in without a password, which is why the session addresses
    // carry none.
    if (RunAsOwner({(bin_ / "initdb").string(), "-D", (dir_ / "data").string(), "-U", kUser, "-A",
                    "trust", "-E", "UTF8", "--locale=C", "--no-sync"}) != 0) {
        error_ = "initdb failed in " + dir_.string();
        return false;
    }
    return StartAndWatch();
}

bool PostgresServer::StartAndWatch() {
    // A few tries: another process may take the free port first.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The port must be set before Start, which puts it into the server's options. A failed try
        // resets it to 0, so after the loop 0 means that all three failed.
        port_ = FreeLoopbackPort();
        if (port_ > 0 && Start()) break;
        port_ = 0;
    }
    if (port_ == 0) {
        error_ = "pg_ctl could not start the server (log " + (dir_ / "log").string() + ")";
        return false;
    }
    // Stops the server when this process ends in any way: the watchdog
    // reads until the pipe's last writer (this process) is gone.
    // Everything it runs is made ready before the fork: a child of a process
    // with threads must not allocate.
    std::string pgctl = (bin_ / "pg_ctl").string(), data = (dir_ / "data").string(),
                folder = dir_.string();
    std::vector<char*> stop = {pgctl.data(),
                               const_cast<char*>("-D"),
                               data.data(),
                               const_cast<char*>("-m"),
                               const_cast<char*>("immediate"),
                               const_cast<char*>("-w"),
                               const_cast<char*>("stop"),
                               nullptr};
    int fds[2];
    // Close-on-exec keeps programs started later from inheriting the write end. A second server
    // holding it would keep the watchdog waiting after this process has ended.
    if (pipe2(fds, O_CLOEXEC) == 0) {
        pid_t dog = fork();
        if (dog == 0) {
            // A session of its own, so that a kill of the test's whole process
            // group (a runner's time-out, an interrupted job) spares it.
            setsid();
            // Holds nothing of the test's (sockets, files, its output) but its
            // end of the pipe.
            for (int fd = 3; fd < 4096; ++fd)
                if (fd != fds[0]) close(fd);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            char c;
            // Nothing is ever written to the pipe, so read blocks until the end of file, when it
            // returns 0.
            while (read(fds[0], &c, 1) > 0) {
            }
            // The stop runs in a child because execv replaces its process, and the folder has
            // still to be removed afterwards. Only that child gives up root.
            pid_t stopper = fork();
            if (stopper == 0) {
                if (ownerUid_ >= 0 &&
                    (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(ownerGid_)) != 0 ||
                     setuid(static_cast<uid_t>(ownerUid_)) != 0))
                    _exit(126);
                execv(stop[0], stop.data());
                _exit(127);
            }
            waitpid(stopper, nullptr, 0);
            execl("/bin/rm", "rm", "-rf", folder.c_str(), static_cast<char*>(nullptr));
            _exit(0);
        }
        // The parent keeps just the write end, open for as long as the server object lives.
        close(fds[0]);
        watchdogPipe_ = fds[1];
    }
    return true;
}

std::unique_ptr<PostgresServer> PostgresServer::StandbyOf(PostgresServer& primary) {
    std::unique_ptr<PostgresServer> standby(new PostgresServer());
    // Hands back the standby object with its error set, never a null pointer, so callers can ask
    // Ok() in every case.
    auto fail = [&](const std::string& why) {
        standby->error_ = why;
        return std::move(standby);
    };
    if (!primary.Ok()) return fail("no primary: " + primary.Error());
    // The private constructor does not boot, so the programs and owner come from the primary.
    // durable_ keeps its default: the standby starts with fsync off whatever the primary uses.
    standby->bin_ = primary.bin_;
    standby->ownerUid_ = primary.ownerUid_;
    standby->ownerGid_ = primary.ownerGid_;
    std::random_device rd;
    standby->dir_ =
        std::filesystem::temp_directory_path() / ("ts-pg-" + std::to_string(rd() % 1000000000));
    std::error_code ec;
    std::filesystem::create_directories(standby->dir_, ec);
    if (ec || (standby->ownerUid_ >= 0 &&
               chown(standby->dir_.c_str(), static_cast<uid_t>(standby->ownerUid_),
                     static_cast<gid_t>(standby->ownerGid_)) != 0))
        return fail("cannot make " + standby->dir_.string());
    // -R leaves the standby's settings (standby.signal, primary_conninfo).
    if (standby->RunAsOwner({(primary.bin_ / "pg_basebackup").string(), "-h", "127.0.0.1", "-p",
                             std::to_string(primary.port_), "-U", kUser, "-D",
                             (standby->dir_ / "data").string(), "-R", "-X", "stream",
                             "--no-sync"}) != 0)
        return fail("pg_basebackup from the primary failed");
    if (!standby->StartAndWatch()) return fail(standby->error_);
    // From now on the primary waits for this standby at every commit.
    Session admin("postgresql://" + std::string(kUser) +
                  "@127.0.0.1:" + std::to_string(primary.port_) + "/postgres");
    // Set only now that the standby runs: earlier, commits on the primary would have had nobody to
    // wait for. ALTER SYSTEM stores the setting and the reload applies it; it outlasts the
    // standby, so without one the primary's commits wait.
    if (!admin.Exec("ALTER SYSTEM SET synchronous_standby_names = '*'") ||
        !admin.Exec("SELECT pg_reload_conf()"))
        return fail("the primary would not take synchronous replication");
    // Up to 300 pauses of 100 ms, about 30 seconds. A failed query gives "" and counts as not yet.
    for (int i = 0; i < 300; ++i) {
        if (admin.Value("SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'") ==
            "1")
            return standby;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return fail("the standby never streamed synchronously");
}

bool PostgresServer::Kill() {
    std::ifstream pidFile(dir_ / "data" / "postmaster.pid");
    pid_t postmaster = 0;
    // The file's first line is the postmaster's process id. Without one nothing is signalled.
    if (!(pidFile >> postmaster) || postmaster <= 0) return false;
    // Its processes first (once the postmaster is gone they are another's children).
    std::vector<pid_t> all = {postmaster};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // A stat line looks like "812 (postgres) S 790 ...". The name in brackets may itself hold
        // spaces or brackets, so parsing starts after the last ")": state S, parent 790. With
        // postmaster 790, process 812 joins the list. A process that has gone meanwhile gives no
        // text and is skipped.
        size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        pid_t parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            parent == postmaster)
            all.push_back(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
    }
    for (pid_t pid : all) ::kill(pid, SIGKILL);
    return true;
}

bool PostgresServer::Promote() {
    return RunAsOwner({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-w", "-t", "60",
                       "promote"}) == 0;
}

bool PostgresServer::Start() {
    // pg_ctl passes this on to the server as one argument. -k puts the Unix socket in the private
    // folder. Primary and standby get the same max_connections, because a hot standby refuses a
    // value below its primary's.
    std::string options = "-p " + std::to_string(port_) + " -k " + dir_.string() +
                          " -c listen_addresses=127.0.0.1 -c max_connections=400" +
                          (durable_ ? " -c shared_buffers=256MB"
                                    : " -c fsync=off -c autovacuum=off -c shared_buffers=32MB");
    return RunAsOwner({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-l",
                       (dir_ / "log").string(), "-o", options, "-w", "-t", "60", "start"}) == 0;
}

// The watchdog follows this process and not the server, so it stays in place across Stop and
// Start.
bool PostgresServer::Stop() {
    return RunAsOwner({(bin_ / "pg_ctl").string(), "-D", (dir_ / "data").string(), "-m", "fast",
                       "-w", "stop"}) == 0;
}

std::string PostgresServer::NewDatabase() {
    if (!Ok()) return "";
    std::string base = "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(port_);
    // Process id and counter keep names apart: in process 4321 the third call makes "t4321_3". A
    // failed call uses up its number too.
    std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    // From template0, which nothing connects to: a session on template1 (a
    // maintenance worker) would make the copy fail. A few tries all the same.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Session admin(base + "/postgres");
        if (admin.Exec("CREATE DATABASE " + name + " TEMPLATE template0")) return base + "/" + name;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return "";
}

PostgresServer::Session::Session(const std::string& url) {
    // Blocks until connected or failed. A failed attempt still returns an object, which the
    // destructor must release, so Ok() checks the status as well as the pointer.
    conn_ = PQconnectdb(url.c_str());
}

PostgresServer::Session::~Session() {
    if (conn_) PQfinish(conn_);
}

bool PostgresServer::Session::Ok() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

bool PostgresServer::Session::Exec(const std::string& sql, std::string* error) {
    if (!Ok()) {
        if (error) *error = "not connected";
        return false;
    }
    PGresult* r = PQexec(conn_, sql.c_str());
    ExecStatusType s = PQresultStatus(r);
    // Statements without rows end in COMMAND_OK, queries such as SELECT pg_reload_conf() in
    // TUPLES_OK.
    bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    if (!ok && error) *error = PQerrorMessage(conn_);
    PQclear(r);
    return ok;
}

// "" can also mean no rows, a NULL or an empty text; callers cannot tell these from a failure.
std::string PostgresServer::Session::Value(const std::string& sql) {
    if (!Ok()) return "";
    PGresult* r = PQexec(conn_, sql.c_str());
    std::string value;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0)
        value = PQgetvalue(r, 0, 0);
    // value has its own copy by now; PQclear frees the text that PQgetvalue pointed to.
    PQclear(r);
    return value;
}

}  // namespace twinsight::testing
