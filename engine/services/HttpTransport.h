#pragma once
// How the HTTP client moves bytes: libcurl on a worker thread for real, a scripted mock in tests.
// Transports see plain data only (never Ref objects), so they may run on any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class HttpMethod { Get, Post };

struct HttpTransfer {
    uint64_t id = 0;
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;
    std::string tag;  // for the mock's scripts and for diagnostics; not sent
    long connectTimeoutMs = 10000;
    long timeoutMs = 30000;
};

struct HttpResult {
    uint64_t id = 0;
    bool transportOk = false;  // a complete HTTP reply came back (whatever its status)
    long responseCode = 0;     // 0 when no reply came
    std::string error;         // the transport's message when !transportOk
    std::vector<char> body;
};

class HttpTransport {
public:
    using Done = std::function<void(HttpResult)>;
    virtual ~HttpTransport() = default;
    // Starts a transfer; done is called exactly once, from any thread, when it ends. A transport
    // destroyed with transfers in flight reports them as failed.
    virtual void start(HttpTransfer transfer, Done done) = 0;
};

// Replies scripted by the test, given on the calling thread (so they are delivered at the next frame),
// or held until releaseHeld(). Records every transfer it was asked for.
class MockHttpTransport : public HttpTransport {
public:
    struct Reply {
        long code = 200;
        std::string body;
        bool transportOk = true;
        std::string error;  // with transportOk = false, e.g. "Connection refused"

        static Reply ok(std::string body) { return status(200, std::move(body)); }
        static Reply status(long code, std::string body = {}) {
            Reply r;
            r.code = code;
            r.body = std::move(body);
            return r;
        }
        static Reply failure(std::string error) {
            Reply r;
            r.code = 0;
            r.transportOk = false;
            r.error = std::move(error);
            return r;
        }
    };
    using Script = std::function<Reply(const HttpTransfer&)>;

    // Without a script every request fails as if the server were unreachable.
    void setScript(Script script) { script_ = std::move(script); }
    // Replies to requests with this tag (checked before the script).
    void replyToTag(const std::string& tag, Reply reply);

    // While held, replies wait until releaseHeld() (to test what happens meanwhile).
    void holdReplies(bool hold) { hold_ = hold; }
    // Gives every held reply, oldest first; returns how many.
    std::size_t releaseHeld();

    const std::vector<HttpTransfer>& sent() const { return sent_; }
    std::size_t countSent(const std::string& tag) const;
    void clearSent() { sent_.clear(); }

    void start(HttpTransfer transfer, Done done) override;
    ~MockHttpTransport() override;

private:
    Script script_;
    std::vector<std::pair<std::string, Reply>> byTag_;
    bool hold_ = false;
    std::vector<std::pair<HttpResult, Done>> held_;
    std::vector<HttpTransfer> sent_;
};

}  // namespace eng
