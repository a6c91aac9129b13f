#pragma once
// Test and benchmark helpers for the game server: the real bubble_server program started on a free
// loopback port, and a throw-away PostgreSQL cluster.
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// bubble_server started with `args` plus a free loopback port; stopped when this goes.
class ServerProcess {
public:
    // With cpus > 0 the server runs on the first `cpus` processors only.
    explicit ServerProcess(std::vector<std::string> args, int cpus = 0);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Stops it at once (SIGKILL), as a crash would.
    void kill();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Runs bubble_server with `args` to its end (admin commands); returns its exit status.
int runServerCommand(const std::vector<std::string>& args, std::string* output = nullptr);

// A PostgreSQL cluster in a temporary directory on a loopback port, made on first use and removed at
// exit. Initialising a cluster refuses to run as root, so as root it runs as the postgres user.
class PostgresCluster {
public:
    // Null when PostgreSQL cannot be run here; reason() says why.
    static PostgresCluster* shared();
    static const std::string& reason();
    // A new, empty database; its connection URL.
    std::string createDatabase();
    // Stops the cluster (every connection breaks) and starts it again.
    bool restart();

private:
    PostgresCluster() = default;
    bool start();
    void stop();
    std::string pgCtl(const std::string& action) const;
    std::string dir_, bin_;
    int port_ = 0;
    int databases_ = 0;
};

}  // namespace testing_support
