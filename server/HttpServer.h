#pragma once
// The game's endpoints over HTTP: routes, body size limit, per-address request limits, and one log
// line per failed request (never a body). A request that throws gets 500; the server goes on.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Api.h"

namespace httplib {
class Server;
}

namespace server {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8090;                // 0: any free port
    int threads = 8;
    double ratePerAddress = 200;    // requests a second from one address; 0: unlimited
    double burstPerAddress = 400;
    bool verbose = false;           // a line for every request
};

class HttpServer {
public:
    HttpServer(Api& api, ServerSettings settings);
    ~HttpServer();
    // Binds; returns the port, or -1 when it cannot bind.
    int bind();
    // Serves until stop(); run it on its own thread or as the program's main loop. stop() may come
    // from another thread at any moment, even before serve() has begun.
    void serve();
    void stop();

private:
    class RateLimiter;
    Api& api_;
    ServerSettings settings_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<RateLimiter> limiter_;
    int socket_ = -1;
    std::atomic<bool> serving_{false}, stopping_{false};
    static constexpr int kListenBacklog = 1024;
};

}  // namespace server
