#pragma once
// HTTP requests for the game's server. Transfers run off the main thread; every reply, failures
// included, is delivered on the main thread at the start of a director frame, in the order the
// replies arrived. The request's target is retained from send() until its callback has run, so a
// screen that has gone away still receives its reply safely.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/services/HttpTransport.h"

namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    static HttpRequest* create() { return makeAutoreleased<HttpRequest>(); }

    void setMethod(HttpMethod m) { method_ = m; }
    HttpMethod getMethod() const { return method_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    // Sent as the POST body; ignored for GET (the query belongs in the URL).
    void setBody(std::string body) { body_ = std::move(body); }
    void setBody(const char* data, std::size_t size) { body_.assign(data, size); }
    const std::string& getBody() const { return body_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // Seconds; 0 (the default) uses the client's settings.
    void setConnectTimeout(float seconds) { connectTimeout_ = seconds; }
    float getConnectTimeout() const { return connectTimeout_; }
    void setTimeout(float seconds) { timeout_ = seconds; }
    float getTimeout() const { return timeout_; }

    // target (may be null) is retained while the request is outstanding.
    void setResponseCallback(Ref* target, Callback callback) {
        target_ = target;
        callback_ = std::move(callback);
    }
    template <class T>
    void setResponseCallback(T* target, void (T::*selector)(HttpClient*, HttpResponse*)) {
        setResponseCallback(target, [target, selector](HttpClient* c, HttpResponse* r) { (target->*selector)(c, r); });
    }
    Ref* getTarget() const { return target_; }
    const Callback& getCallback() const { return callback_; }

private:
    HttpMethod method_ = HttpMethod::Get;
    std::string url_, body_, tag_;
    float connectTimeout_ = 0, timeout_ = 0;
    Ref* target_ = nullptr;
    Callback callback_;
};

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, HttpResult result);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    // The transfer completed and the server answered 2xx.
    bool succeeded() const { return succeeded_; }
    // The HTTP status, 0 when no reply came (refused, timed out, ...).
    long getResponseCode() const { return result_.responseCode; }
    // Why it failed: the transport's message, or "HTTP <code>"; empty on success.
    const std::string& getErrorBuffer() const { return error_; }
    const std::vector<char>& getResponseData() const { return result_.body; }
    std::string getResponseDataString() const { return std::string(result_.body.begin(), result_.body.end()); }

private:
    RefPtr<HttpRequest> request_;
    HttpResult result_;
    bool succeeded_ = false;
    std::string error_;
};

// Percent-encodes a value for a URL query: everything but letters, digits and "-._~" becomes %XX,
// so '&', '=', '#', '%' or spaces in a value cannot change the request.
std::string urlEncode(const std::string& value);

class HttpClient {
public:
    static HttpClient* getInstance();

    // Starts the transfer now; the callback runs in a later frame.
    void send(HttpRequest* request);

    // Defaults for requests that set no time-outs of their own (seconds).
    void setTimeoutForConnect(float seconds) { connectTimeout_ = seconds; }
    float getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeout(float seconds) { timeout_ = seconds; }
    float getTimeout() const { return timeout_; }

    // Replaces how transfers are made (tests install a MockHttpTransport); null restores libcurl.
    void setTransport(std::shared_ptr<HttpTransport> transport);
    HttpTransport* getTransport();

    // Requests sent whose callbacks have not run yet.
    std::size_t pendingCount() const { return pending_.size(); }
    // Runs the callbacks of every reply that has arrived. The director's frame calls this.
    void dispatchResponses();
    // Forgets every outstanding request without calling back, releasing the targets (tests, shutdown).
    void cancelAll();

private:
    HttpClient() = default;
    void arrived(HttpResult result);  // any thread

    struct Pending {
        RefPtr<HttpRequest> request;
        RefPtr<Ref> target;
    };
    std::shared_ptr<HttpTransport> transport_;
    std::map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 0;
    float connectTimeout_ = 10.f;
    float timeout_ = 30.f;
    bool hooked_ = false;

    std::mutex arrivedMutex_;
    std::deque<HttpResult> arrived_;
};

}  // namespace eng
