/*
 * Drives the HTTP client through its public calls, first over real loopback sockets with libcurl,
 * then with a mock transport that answers from a script. The fixture builds requests whose
 * callback copies the response into a plain Reply, so a test can look at it after the callback has
 * returned. Tests send, then step director frames until the expected replies are in, because
 * send() itself delivers nothing. A small Layer subclass with static state shows how long an
 * outstanding request keeps its callback target alive. URL encoding is checked on its own, without
 * the fixture.
 */
#include <unistd.h>

#include <functional>
#include <thread>

#include "LoopbackServer.h"
#include "engine/core/Layer.h"
#include "engine/services/HttpClient.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// record() fills this by position from a braced list, so the fields must keep the order used
// there; two neighbouring bools swapped would still compile.
struct Reply {
    std::string tag;
    bool succeeded = false;
    long code = -1;
    std::string error, body;
    bool onMainThread = false;
    bool duringFrame = false;
};

class HttpClientTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        unsetenv("http_proxy");  // loopback only, never through a proxy
        unsetenv("HTTP_PROXY");
        client()->setTransport(nullptr);  // the real one: libcurl
    }
    HttpClient* client() { return HttpClient::getInstance(); }

    HttpRequest* request(const std::string& url, const std::string& tag, HttpMethod method = HttpMethod::Get,
                         const std::string& body = "") {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url);
        r->setTag(tag);
        r->setMethod(method);
        r->setBody(body);
        r->setResponseCallback(nullptr, [this](HttpClient*, HttpResponse* resp) { record(resp); });
        return r;
    }
    // The thread and the frame flag are sampled here, at the moment of delivery, because a test
    // that looks later could no longer tell them.
    void record(HttpResponse* r) {
        replies.push_back({r->getHttpRequest()->getTag(), r->succeeded(), r->getResponseCode(), r->getErrorBuffer(),
                           r->getResponseDataString(), std::this_thread::get_id() == mainThread_, inFrame_});
    }
    // Steps frames (with a little wall time for the network) until done() holds; bounded.
    bool waitFor(const std::function<bool()>& done) {
        // 1500 rounds with a 4 ms sleep give at least 6 s, well above the 300 to 400 ms delays the
        // tests wait out.
        for (int i = 0; i < 1500; ++i) {
            // The flag is up only while the frame runs, so a reply delivered from another thread
            // during the sleep would be recorded as outside a frame.
            inFrame_ = true;
            frames(1);
            inFrame_ = false;
            if (done()) return true;
            usleep(4000);
        }
        return false;
    }
    const Reply* find(const std::string& tag) const {
        for (auto& r : replies)
            if (r.tag == tag) return &r;
        return nullptr;
    }

    std::vector<Reply> replies;

private:
    std::thread::id mainThread_ = std::this_thread::get_id();
    bool inFrame_ = false;  // inside director frames run by waitFor
};

TEST_F(HttpClientTest, EveryOutcomeOfARealTransferIsDeliveredInTheFrame) {
    LoopbackServer server;
    RefusingPort refused;
    struct Case {
        const char* tag;
        std::string url;
        HttpMethod method;
        std::string body;
        float timeout;
        bool succeeded;
        long code;
        // errorHas is a substring, and an empty one matches anything, which is why successes get a
        // separate check for an empty error. "onnect" and "rotocol" leave out the first letter to
        // match either case.
        std::string errorHas, bodyIs;
    };
    const Case cases[] = {
        {"ok", server.url("/echo"), HttpMethod::Post, "{\"a\":1}\n", 0, true, 200, "", "POST {\"a\":1}\n"},
        {"get", server.url("/echo?x=1"), HttpMethod::Get, "ignored", 0, true, 200, "", "GET "},
        {"missing", server.url("/missing"), HttpMethod::Get, "", 0, false, 404, "HTTP 404", "not here"},
        {"refused", "http://127.0.0.1:" + std::to_string(refused.port()) + "/echo", HttpMethod::Post, "x", 0, false,
         0, "onnect", ""},
        {"timeout", server.url("/slow?ms=5000"), HttpMethod::Get, "", 0.3f, false, 0, "timed out", ""},
        {"not http", "file:///etc/hostname", HttpMethod::Get, "", 0, false, 0, "rotocol", ""},
    };
    runScene();
    for (const Case& c : cases) {
        HttpRequest* r = request(c.url, c.tag, c.method, c.body);
        // The timeout row gives up after 0.3 s although the server would answer after 5 s; the
        // server's destructor wakes that wait, so the test does not sit it out.
        r->setTimeout(c.timeout);
        client()->send(r);
    }
    EXPECT_TRUE(replies.empty()) << "replies come in a frame, never from send()";
    EXPECT_EQ(client()->pendingCount(), std::size(cases));
    ASSERT_TRUE(waitFor([&] { return replies.size() == std::size(cases); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const Reply* r = find(c.tag);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->succeeded, c.succeeded);
        EXPECT_EQ(r->code, c.code);
        EXPECT_NE(r->error.find(c.errorHas), std::string::npos) << r->error;
        if (c.succeeded) {
            EXPECT_TRUE(r->error.empty());
        }
        EXPECT_EQ(r->body, c.bodyIs);
        EXPECT_TRUE(r->onMainThread);
        EXPECT_TRUE(r->duringFrame);
    }
    EXPECT_EQ(replies.back().tag, "timeout");  // the slowest
    EXPECT_EQ(client()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, RepliesComeInTheOrderTheyArrive) {
    LoopbackServer server;
    runScene();
    client()->send(request(server.url("/slow?ms=400"), "first sent"));
    client()->send(request(server.url("/echo"), "second sent"));
    ASSERT_TRUE(waitFor([&] { return replies.size() == 2; }));
    EXPECT_EQ(replies[0].tag, "second sent");
    EXPECT_EQ(replies[1].tag, "first sent");
    EXPECT_TRUE(replies[1].succeeded);
}

TEST(UrlEncode, QueryValuesCannotChangeTheRequest) {
    // Bytes outside letters, digits and - . _ ~ become %XX one by one, so a three-byte UTF-8
    // character gives three escapes. The NUL case passes its length, 8, because a plain literal
    // would end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"2026-01-01 12:00:00", "2026-01-01%2012%3A00%3A00"},
        {"a&b=c#d%e?f/g+h", "a%26b%3Dc%23d%25e%3Ff%2Fg%2Bh"},
        {"\xE4\xBD\xA0", "%E4%BD%A0"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"", ""},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(urlEncode(in), out) << in;
}

// A callback target that notes whether it was still running when its reply came. wasRunning starts
// as true, so a callback that never ran cannot pass for one that ran after the screen had left.
class Screen : public Layer {
public:
    static Screen* create() { return makeAutoreleased<Screen>(); }
    ~Screen() override { ++destroyed; }
    void onReply(HttpClient*, HttpResponse* r) {
        replied = true;
        wasRunning = isRunning();
        body = r->getResponseDataString();
    }
    // Static: read after the screen is gone.
    static inline bool replied = false, wasRunning = true;
    static inline std::string body;
    static inline int destroyed = 0;
    static void clear() {
        replied = false;
        wasRunning = true;
        body.clear();
        destroyed = 0;
    }
};

TEST_F(HttpClientTest, AReplyReachesItsTargetAfterTheScreenHasGone) {
    LoopbackServer server;
    Scene* scene = runScene();
    Screen* screen = Screen::create();
    scene->addChild(screen);
    Screen::clear();

    HttpRequest* r = HttpRequest::create();
    r->setUrl(server.url("/slow?ms=300"));
    r->setResponseCallback(screen, &Screen::onReply);
    client()->send(r);

    director()->replaceScene(Scene::create());
    frames(2);
    EXPECT_EQ(Screen::destroyed, 0) << "the outstanding request keeps its target";
    // The raw pointer is still valid only because the request holds a reference; the scene that
    // owned the screen has been replaced.
    EXPECT_FALSE(screen->isRunning());

    // Either condition ends the wait, so a screen destroyed without its callback fails the next
    // check at once instead of running into the time limit.
    ASSERT_TRUE(waitFor([&] { return Screen::destroyed == 1 || Screen::replied; }));
    EXPECT_TRUE(Screen::replied);
    EXPECT_FALSE(Screen::wasRunning);
    EXPECT_EQ(Screen::body, "slow");
    EXPECT_EQ(Screen::destroyed, 1) << "released once its callback has run";
}

TEST_F(HttpClientTest, TheMockAnswersScriptedRepliesInTheNextFrame) {
    auto mock = http;  // the fixture's (this suite's SetUp switched to libcurl)
    client()->setTransport(mock);
    mock->replyToTag("getTime", MockHttpTransport::Reply::ok("{\"time\":1}"));
    // The script would answer "down" for getTime too, so the successful first reply shows that a
    // reply bound to a tag goes ahead of the script.
    mock->setScript([](const HttpTransfer& t) {
        return t.tag == "getRank" ? MockHttpTransport::Reply::status(500) : MockHttpTransport::Reply::failure("down");
    });
    runScene();
    client()->send(request("http://game.invalid/time", "getTime"));
    client()->send(request("http://game.invalid/rank", "getRank"));
    client()->send(request("http://game.invalid/x?id=9", "upLoadS", HttpMethod::Post, "{\"pwd\":\"s3cret\"}\n"));
    EXPECT_TRUE(replies.empty());
    frames(1);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_TRUE(replies[0].succeeded);
    EXPECT_EQ(replies[0].body, "{\"time\":1}");
    EXPECT_EQ(replies[1].code, 500);
    EXPECT_FALSE(replies[2].succeeded);
    EXPECT_EQ(replies[2].error, "down");
    EXPECT_EQ(mock->countSent("upLoadS"), 1u);
    EXPECT_EQ(mock->sent()[2].body, "{\"pwd\":\"s3cret\"}\n");
    for (auto& line : logLines) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("id=9"), std::string::npos) << line;
    }

    // Held replies wait; the target stays retained meanwhile and is let go by cancelAll.
    mock->holdReplies(true);
    Screen::clear();
    Screen* screen = Screen::create();
    screen->retain();
    HttpRequest* held = request("http://game.invalid/time", "getTime");
    held->retain();
    // Replaces the recording callback that request() installed, so this reply goes to the screen
    // and not into replies.
    held->setResponseCallback(screen, &Screen::onReply);
    client()->send(held);
    frames(3);
    EXPECT_FALSE(Screen::replied);
    EXPECT_EQ(screen->getReferenceCount(), 2u);
    EXPECT_EQ(mock->releaseHeld(), 1u);
    frames(1);
    EXPECT_TRUE(Screen::replied);
    EXPECT_EQ(screen->getReferenceCount(), 1u);

    // The count is back to 1 although held still names the screen as its target, so the reference
    // belongs to the send, not to the request object. Sending again takes a new one, and
    // cancelAll() gives it back without a frame.
    client()->send(held);
    EXPECT_EQ(screen->getReferenceCount(), 2u);
    client()->cancelAll();
    EXPECT_EQ(screen->getReferenceCount(), 1u);
    held->release();
    screen->release();
}

}  // namespace
