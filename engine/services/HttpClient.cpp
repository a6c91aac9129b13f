#include "engine/services/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/services/CurlHttpTransport.h"

namespace eng {

namespace {

const char* methodName(HttpMethod m) { return m == HttpMethod::Post ? "POST" : "GET"; }

// Query strings may carry player data: diagnostics show the address only.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

long toMs(float seconds) { return static_cast<long>(seconds * 1000.f + 0.5f); }

}  // namespace

std::string urlEncode(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';  // ASCII by hand: the locale must not matter
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

HttpResponse::HttpResponse(HttpRequest* request, HttpResult result) : request_(request), result_(std::move(result)) {
    succeeded_ = result_.transportOk && result_.responseCode >= 200 && result_.responseCode < 300;
    if (!result_.transportOk) error_ = result_.error.empty() ? "transfer failed" : result_.error;
    else if (!succeeded_) error_ = "HTTP " + std::to_string(result_.responseCode);
}

HttpClient* HttpClient::getInstance() {
    static HttpClient* client = new HttpClient();  // never destroyed: replies may arrive during exit
    return client;
}

HttpTransport* HttpClient::getTransport() {
    if (!transport_) transport_ = std::make_shared<CurlHttpTransport>();
    return transport_.get();
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    // The old transport reports what it still had in flight as failures on its way out.
    transport_ = std::move(transport);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) {
        logError("HttpClient: send(null)");
        return;
    }
    if (!hooked_) {
        Director::getInstance()->addFrameHook([this] { dispatchResponses(); });
        hooked_ = true;
    }
    HttpTransfer t;
    t.id = ++nextId_;
    t.method = request->getMethod();
    t.url = request->getUrl();
    if (t.method == HttpMethod::Post) t.body = request->getBody();
    t.tag = request->getTag();
    t.connectTimeoutMs = toMs(request->getConnectTimeout() > 0 ? request->getConnectTimeout() : connectTimeout_);
    t.timeoutMs = toMs(request->getTimeout() > 0 ? request->getTimeout() : timeout_);
    pending_[t.id] = Pending{RefPtr<HttpRequest>(request), RefPtr<Ref>(request->getTarget())};
    log("HttpClient: %s %s [%s] %zu body bytes", methodName(t.method), withoutQuery(t.url).c_str(), t.tag.c_str(),
        t.body.size());
    getTransport()->start(std::move(t), [this](HttpResult r) { arrived(std::move(r)); });
}

void HttpClient::arrived(HttpResult result) {
    std::lock_guard<std::mutex> lock(arrivedMutex_);
    arrived_.push_back(std::move(result));
}

void HttpClient::dispatchResponses() {
    std::deque<HttpResult> ready;
    {
        std::lock_guard<std::mutex> lock(arrivedMutex_);
        ready.swap(arrived_);
    }
    for (HttpResult& result : ready) {
        auto it = pending_.find(result.id);
        if (it == pending_.end()) continue;  // cancelled
        Pending p = std::move(it->second);
        pending_.erase(it);
        HttpRequest* request = p.request.get();
        RefPtr<HttpResponse> response(makeAutoreleased<HttpResponse>(request, std::move(result)));
        // The caller decides what a failure means to the player (a message, a retry, nothing while
        // offline); here it is a diagnostic.
        if (!response->succeeded())
            log("HttpClient: %s %s [%s] failed: code %ld, %s", methodName(request->getMethod()),
                    withoutQuery(request->getUrl()).c_str(), request->getTag().c_str(), response->getResponseCode(),
                    response->getErrorBuffer().c_str());
        if (request->getCallback()) request->getCallback()(this, response.get());
        // p goes out of scope here: the request and its target are released after the callback.
    }
}

void HttpClient::cancelAll() {
    pending_.clear();
    std::lock_guard<std::mutex> lock(arrivedMutex_);
    arrived_.clear();
}

}  // namespace eng
