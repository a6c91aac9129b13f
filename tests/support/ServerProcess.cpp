/*
 * Runs the server program as a child process and sets up a private PostgreSQL cluster for tests.
 * The child is told to choose its own port, and the constructor learns it by reading the
 * announcement from a pipe that replaces the child's standard output. The cluster is created at
 * the first request, shared by the whole process and stopped at exit, while each caller of
 * createDatabase gets a database of its own. When the cluster cannot be set up, a reason is kept
 * so that tests can report why they were skipped.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>

namespace testing_support {
namespace {

#ifndef BUBBLE_SERVER_BIN
// execv does not search PATH, so this bare name is looked up in the current directory.
#define BUBBLE_SERVER_BIN "bubble_server"
#endif

// The pointers lead into the caller's strings, which must stay alive and unchanged until execv.
// The closing null marks the end of the list.
std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Binding to port 0 makes the kernel pick a free port, and getsockname tells which. The socket is
// closed so that another program can bind there.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Gives the command's exit code, or -1 when it did not exit normally.
int run(const std::string& command) {
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args, int cpus) {
    args.insert(args.begin(), BUBBLE_SERVER_BIN);
    for (const char* a : {"--host", "127.0.0.1", "--port", "0"}) args.push_back(a);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
#ifdef BUBBLE_SERVER_LSAN_SUPPRESSIONS
        const std::string lsan = std::string("suppressions=") + BUBBLE_SERVER_LSAN_SUPPRESSIONS;
        // The 0 leaves a value already set in the environment alone.
        setenv("LSAN_OPTIONS", lsan.c_str(), 0);
#endif
        // The limit survives execv and so holds for the server: 2 allows CPUs 0 and 1, and 0 sets
        // no limit.
        if (cpus > 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int c = 0; c < cpus; ++c) CPU_SET(c, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        auto argv = argvOf(args);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which must not run or be flushed twice.
        _exit(127);
    }
    // If the parent kept its write end open, read would never report the end of the pipe when the
    // server dies early.
    close(out[1]);
    // The server prints "listening on HOST:PORT" once it accepts connections.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting at most 200 ms at a time lets the loop look at the deadline even if nothing
        // arrives.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on", 0) == 0 && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() {
    // Passing -1 to the system's kill would signal every process the user may signal, so a child
    // that never started or is already reaped must be left out.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    // Allows up to 100 waits of 20 ms, about two seconds, for an orderly end. If the loop has
    // reaped the child, the next waitpid returns -1 rather than 0 and the forced kill is skipped.
    for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

// Ends the server as a crash would, with no chance to finish its work. Clearing pid_ keeps the
// destructor from signalling a number that may since belong to another process.
void ServerProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Runs the program to its end and returns its exit code: 127 if it could not be executed, -1 if a
// signal ended it or no pipe could be made. Standard output and errors arrive mixed in one text.
int runServerCommand(const std::vector<std::string>& args, std::string* output) {
    std::vector<std::string> all = args;
    all.insert(all.begin(), BUBBLE_SERVER_BIN);
    int out[2];
    if (pipe(out) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        auto argv = argvOf(all);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[512];
    // The pipe is drained before waiting; a child that filled it would block, and the wait would
    // never end.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// --- PostgreSQL ------------------------------------------------------------------------------------

namespace {
std::string g_reason;
}

const std::string& PostgresCluster::reason() { return g_reason; }

PostgresCluster* PostgresCluster::shared() {
    // Initialised once, so a failed start is remembered as null and not tried again by later
    // tests.
    static PostgresCluster* cluster = [] {
        auto* c = new PostgresCluster();
        if (!c->start()) {
            delete c;
            return static_cast<PostgresCluster*>(nullptr);
        }
        std::atexit([] { shared()->stop(); });
        return c;
    }();
    return cluster;
}

bool PostgresCluster::start() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Versions are compared as text, so 16 is taken over 15. A missing directory only sets ec and
    // leaves bin_ empty.
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(e.path() / "bin/initdb") && e.path().string() + "/bin" > bin_) bin_ = e.path().string() + "/bin";
    if (bin_.empty()) {
        g_reason = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/install-deps.sh adds it)";
        return false;
    }
    char tmpl[] = "/tmp/bubble-pg-XXXXXX";
    if (!mkdtemp(tmpl)) {
        g_reason = "cannot make a temporary directory";
        return false;
    }
    dir_ = tmpl;
    // PostgreSQL refuses to run as root, so root hands the directory to the postgres user and runs
    // the tools under that account.
    const bool root = geteuid() == 0;
    const std::string as = root ? "runuser -u postgres -- " : "";
    if (root && run("chown postgres " + dir_) != 0) {
        g_reason = "cannot give the cluster directory to the postgres user";
        return false;
    }
    // Chosen once and passed by pgCtl with each action, so connection strings stay valid across
    // restart().
    port_ = freePort();
    const std::string data = dir_ + "/data";
    if (run(as + bin_ + "/initdb -D " + data + " -A trust -U bubble >" + dir_ + "/initdb.log 2>&1") != 0) {
        g_reason = "initdb failed (see " + dir_ + "/initdb.log)";
        return false;
    }
    if (run(pgCtl("start") + " >/dev/null") != 0) {
        g_reason = "pg_ctl could not start the cluster (see " + dir_ + "/server.log)";
        return false;
    }
    return true;
}

std::string PostgresCluster::pgCtl(const std::string& action) const {
    const std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
    // The socket file goes into the cluster's own directory. Commits do not wait for the disk,
    // which is faster and risks only the latest ones in a crash. The -w below makes pg_ctl wait
    // until the action is done.
    const std::string options = "-p " + std::to_string(port_) + " -k " + dir_ +
                                " -c listen_addresses=127.0.0.1 -c synchronous_commit=off -c max_connections=200";
    return as + bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -m fast -o \"" + options + "\" " +
           action;
}

bool PostgresCluster::restart() { return run(pgCtl("restart") + " >/dev/null 2>&1") == 0; }

void PostgresCluster::stop() {
    // The server must be down before its directory is deleted beneath it.
    run(pgCtl("stop") + " >/dev/null 2>&1");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string PostgresCluster::createDatabase() {
    const std::string base = "postgresql://bubble@127.0.0.1:" + std::to_string(port_) + "/";
    // The process id and a counter make the names differ, as in game4321_1 and then game4321_2.
    const std::string name = "game" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    pqxx::connection c(base + "postgres");
    // CREATE DATABASE is not allowed inside a transaction block, hence the nontransaction.
    pqxx::nontransaction(c).exec("CREATE DATABASE " + name);
    return base + name;
}

}  // namespace testing_support
