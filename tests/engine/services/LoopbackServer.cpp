/*
 * Answers HTTP requests on a loopback socket with fixed replies chosen by path, and separately
 * holds a port that is bound but not listened on. One thread accepts connections and gives each
 * its own thread, which reads one request, replies and closes the socket. The threads share the
 * stop flag, and slow replies wait on a condition variable. The destructor sets the flag and joins
 * the acceptor before the connection threads, because the acceptor is what adds to their list.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace {

int bindLoopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname() then reads back which one it was.
    a.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind failed");
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// Reads until the headers and the announced body are in, or 5 s pass.
std::string readRequest(int fd) {
    std::string in;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t bodyStart = std::string::npos, wanted = 0;
    while (in.size() < (1 << 20) && std::chrono::steady_clock::now() < deadline) {
        if (bodyStart != std::string::npos && in.size() >= bodyStart + wanted) break;
        pollfd p{fd, POLLIN, 0};
        // Waking every 100 ms lets the loop check its deadline even when the client sends nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
        if (bodyStart == std::string::npos) {
            size_t end = in.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            bodyStart = end + 4;
            size_t cl = in.find("Content-Length: ");
            // 16 is the length of "Content-Length: ", and cl < end ignores a match inside the
            // body. Without the header wanted stays 0 and the request ends at the blank line.
            if (cl != std::string::npos && cl < end) wanted = std::strtoul(in.c_str() + cl + 16, nullptr, 10);
        }
    }
    return in;
}

void reply(int fd, int code, const std::string& body) {
    std::string out = "HTTP/1.1 " + std::to_string(code) + (code == 200 ? " OK" : " Not Found") +
                      "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body;
    send(fd, out.data(), out.size(), MSG_NOSIGNAL);  // the client may have given up already
}

}  // namespace

LoopbackServer::LoopbackServer() {
    listenFd_ = bindLoopback(&port_);
    listen(listenFd_, 16);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    wake_.notify_all();
    acceptor_.join();
    for (auto& t : connections_) t.join();
    close(listenFd_);
}

void LoopbackServer::acceptLoop() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // notify_all() does not reach a poll(), so this 50 ms limit is what lets the acceptor
        // notice stopping_.
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LoopbackServer::serve(int fd) {
    std::string request = readRequest(fd);
    std::string method = request.substr(0, request.find(' '));
    // For an empty request find() gives npos and adding 1 wraps to 0, so the path comes out empty
    // and the reply is a 404.
    size_t pathStart = request.find(' ') + 1;
    std::string target = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    std::string path = target.substr(0, target.find('?'));
    size_t bodyStart = request.find("\r\n\r\n");
    std::string body = bodyStart == std::string::npos ? "" : request.substr(bodyStart + 4);

    if (path == "/echo") {
        reply(fd, 200, method + " " + body);
    } else if (path == "/slow") {
        size_t ms = target.find("ms=");
        long wait = ms == std::string::npos ? 1000 : std::strtol(target.c_str() + ms + 3, nullptr, 10);
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stopping_.load(); });
        lock.unlock();
        reply(fd, 200, "slow");
    } else {
        reply(fd, 404, "not here");
    }
    close(fd);
}

RefusingPort::RefusingPort() { fd_ = bindLoopback(&port_); }
RefusingPort::~RefusingPort() { close(fd_); }
