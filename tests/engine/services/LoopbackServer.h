#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (random port) for client tests. One thread per connection;
// every wait is bounded and the destructor interrupts slow replies.
//   /echo          200, body "<METHOD> <request body>"
//   /missing       404, body "not here"
//   /slow?ms=N     200 after N milliseconds, body "slow"
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
};

// A loopback port that refuses connections: bound, never listening, for as long as it lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};
