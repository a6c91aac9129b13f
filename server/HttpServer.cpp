/*
 * Puts Api behind httplib. The constructor sets limits, routes and handlers; then bind() must come
 * before serve(), which blocks until stop(). Each request meets the rate limiter first, then a
 * route that hands its body or query to Api and copies the reply into the response; an exception
 * ends as a 500. Requests run on pool threads, so the buckets they share are kept behind a mutex.
 */
#include "HttpServer.h"

#include <httplib.h>
#include <netinet/tcp.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "protocol/Protocol.h"

namespace server {

// A token bucket per remote address.
class HttpServer::RateLimiter {
public:
    RateLimiter(double rate, double burst) : rate_(rate), burst_(burst) {}
    bool allow(const std::string& address) {
        if (rate_ <= 0) return true;
        const double now = seconds();
        std::lock_guard lock(mutex_);
        if (buckets_.size() > kMaxAddresses) prune(now);
        // A new address starts with a full bucket; try_emplace leaves an existing one as it is.
        auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
        Bucket& b = it->second;
        // Refills for the time passed, up to burst_: at 200 a second and a burst of 400, an empty
        // bucket has 100 tokens after half a second and is full after two.
        b.tokens = std::min(burst_, b.tokens + (now - b.last) * rate_);
        b.last = now;
        if (b.tokens < 1) return false;
        b.tokens -= 1;
        return true;
    }

private:
    static constexpr size_t kMaxAddresses = 100000;
    struct Bucket {
        double tokens, last;
    };
    static double seconds() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    // Forgets addresses whose buckets are full again.
    void prune(double now) {
        // Dropping a full bucket loses nothing, since the address would start again with a full
        // one.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = it->second.tokens + (now - it->second.last) * rate_ >= burst_ ? buckets_.erase(it) : std::next(it);
    }
    double rate_, burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

// The limiter reads settings_, as the parameter has been moved from by then; this needs settings_
// declared before limiter_.
HttpServer::HttpServer(Api& api, ServerSettings settings)
    : api_(api), settings_(std::move(settings)), http_(std::make_unique<httplib::Server>()),
      limiter_(std::make_unique<RateLimiter>(settings_.ratePerAddress, settings_.burstPerAddress)) {
    httplib::Server& s = *http_;
    const int threads = std::max(1, settings_.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    s.set_payload_max_length(Api::kMaxBody);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_max_count(1000);
    s.set_keep_alive_timeout(1);  // idle connections also hold up a stop this long
    // The library listens with a backlog of 5, which drops connections when many players arrive at
    // once; the socket is kept here so that bind() can raise it.
    s.set_socket_options([this](socket_t fd) {
        // Setting this callback replaces the library's own socket options, so SO_REUSEADDR has to
        // be set here; it lets a restart bind while old connections linger in TIME_WAIT.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Replies go out in two writes (head, body); without this each waits for a delayed ACK.
        // Accepted connections inherit it.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        socket_ = fd;
    });

    auto send = [](httplib::Response& res, const ApiReply& r) {
        res.status = r.status;
        res.set_content(r.body, r.contentType);
    };
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Unhandled lets routing go on; Handled below ends the request with the 429.
        if (limiter_->allow(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        res.status = 429;
        res.set_content("{\"statusCode\":0,\"errMsg\":\"too many requests\"}", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    const std::string base(proto::kBasePath);
    s.Post(base + R"(([A-Za-z]+))", [this, send](const httplib::Request& req, httplib::Response& res) {
        // matches[1] is the part after the base path: /SingleGameServer_and/login gives login.
        send(res, api_.post(req.matches[1].str(), req.body));
    });
    s.Get(base + std::string(proto::kLogInfo), [this, send](const httplib::Request& req, httplib::Response& res) {
        send(res, api_.logInfo(req.params));
    });
    s.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string why = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
        }
        // The exception's text goes to stderr only; the client gets a fixed message.
        std::fprintf(stderr, "bubble_server: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), why.c_str());
        res.status = 500;
        res.set_content("{\"statusCode\":0,\"errMsg\":\"server error\"}", "application/json");
    });
    s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (settings_.verbose || res.status >= 500)
            std::fprintf(stderr, "bubble_server: %s %s %s -> %d\n", req.remote_addr.c_str(), req.method.c_str(),
                         req.path.c_str(), res.status);
    });
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind() {
    const int port = settings_.port == 0 ? http_->bind_to_any_port(settings_.host)
                                         : (http_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1);
    // The socket is already listening; a second listen() only changes its backlog.
    if (port > 0 && socket_ >= 0) ::listen(socket_, kListenBacklog);
    return port;
}

void HttpServer::serve() {
    // Set before stopping_ is tested, while stop() sets stopping_ before it tests serving_. In
    // either order one side sees the other: the loop is skipped, or stop() waits until it runs.
    serving_ = true;
    if (!stopping_) http_->listen_after_bind();
    serving_ = false;
}

void HttpServer::stop() {
    // A stop that comes before the loop has started would be lost: wait for it to start (or not).
    stopping_ = true;
    while (serving_ && !http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    http_->stop();
}

}  // namespace server
