// The profile store and the HTTP delivery path, as the game uses them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/services/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/KeyValueStore.h"

namespace {

std::string benchDir() {
    static std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("bubble-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d.string();
    }();
    return dir;
}

eng::KeyValueStore* store() {
    static eng::KeyValueStore* s = [] {
        eng::KeyValueStore* kv = eng::KeyValueStore::openAt(benchDir() + "/bench.sqlite");
        for (int i = 0; i < 200; ++i) kv->setIntegerForKey("GOOD_" + std::to_string(i), i);
        kv->flush();
        return kv;
    }();
    return s;
}

// A read of a profile value (UserInfo reads on every query).
void BM_StoreRead(benchmark::State& state) {
    eng::KeyValueStore* s = store();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(s->getIntegerForKey("GOOD_" + std::to_string(i++ % 200), 0));
}
BENCHMARK(BM_StoreRead);

// Writes between flushes share a transaction.
void BM_StoreWrite(benchmark::State& state) {
    eng::KeyValueStore* s = store();
    int i = 0;
    for (auto _ : state) {
        s->setIntegerForKey("GOOD_" + std::to_string(i % 200), i);
        ++i;
    }
    s->flush();
}
BENCHMARK(BM_StoreWrite);

// One value written and made durable, as the profile does after each change (one disk sync).
void BM_StoreWriteAndFlush(benchmark::State& state) {
    eng::KeyValueStore* s = store();
    int i = 0;
    for (auto _ : state) {
        s->setIntegerForKey("gameMoney", i++);
        s->flush();
    }
}
BENCHMARK(BM_StoreWriteAndFlush)->Unit(benchmark::kMicrosecond);

// Send through the mock and deliver in the next frame: the client's own cost per request.
void BM_HttpSendAndDeliver(benchmark::State& state) {
    eng::setLogSink([](eng::LogLevel, const std::string&) {});
    auto mock = std::make_shared<eng::MockHttpTransport>();
    mock->setScript([](const eng::HttpTransfer&) { return eng::MockHttpTransport::Reply::ok("{\"r\":1}\n"); });
    eng::HttpClient* client = eng::HttpClient::getInstance();
    client->setTransport(mock);
    int delivered = 0;
    for (auto _ : state) {
        eng::HttpRequest* r = eng::HttpRequest::create();
        r->setMethod(eng::HttpMethod::Post);
        r->setUrl("http://game.invalid/SingleGameServer_and/getEnter");
        r->setBody("{\"id\":1}\n");
        r->setTag("getEnter");
        r->setResponseCallback(nullptr, [&](eng::HttpClient*, eng::HttpResponse*) { ++delivered; });
        client->send(r);
        eng::Director::getInstance()->mainLoop(eng::Director::kFixedStep);
        mock->clearSent();
    }
    benchmark::DoNotOptimize(delivered);
    client->setTransport(nullptr);
    eng::setLogSink({});
}
BENCHMARK(BM_HttpSendAndDeliver);

}  // namespace

namespace {
// The way game code reads: through getInstance() every time.
void BM_StoreReadThroughInstance(benchmark::State& state) {
    eng::FileUtils::getInstance()->setWritablePath(benchDir());
    eng::KeyValueStore::getInstance()->setIntegerForKey("mapLevel", 3);
    for (auto _ : state) benchmark::DoNotOptimize(eng::KeyValueStore::getInstance()->getIntegerForKey("mapLevel", 1));
}
BENCHMARK(BM_StoreReadThroughInstance);
}  // namespace
