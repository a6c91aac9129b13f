/*
 * SetUp builds a chain in which each part works on the one before it: database, store, API, HTTP
 * server. The server runs on its own thread, while the test thread sends requests through the
 * client and gets each answer back as a Reply. Tests can also reach below HTTP, since rows()
 * queries the same database directly. TearDown stops the thread first and then takes the chain
 * apart from the top, because the store and the API hold references to the parts beneath them.
 */
#pragma once
// A game server in the test's own process on a free loopback port, over an SQLite file or a fresh
// PostgreSQL database, with a clock the test sets.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <filesystem>

#include <memory>
#include <string>
#include <thread>

#include "Api.h"
#include "Database.h"
#include "GameStore.h"
#include "HttpServer.h"
#include "support/ServerProcess.h"

namespace server_testing {

enum class StoreKind { Sqlite, Postgres };

inline std::string storeName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

struct Reply {
    int status = 0;
    Json::Value json;  // null when the body is not JSON
    std::string body;
    // The status code inside the JSON body, not the HTTP status. It is -1 when the body is not an
    // object or has no integer there.
    int statusCode() const { return json.isObject() && json["statusCode"].isInt() ? json["statusCode"].asInt() : -1; }
};

inline Json::Value parse(const std::string& text) {
    Json::Value v;
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    std::string errors;
    // A failed parse may leave a half-filled value in v, so a fresh null is returned instead.
    if (!r->parse(text.data(), text.data() + text.size(), &v, &errors)) return Json::Value();
    return v;
}

inline Reply post(httplib::Client& client, const std::string& endpoint, const std::string& body) {
    auto res = client.Post(("/SingleGameServer_and/" + endpoint).c_str(), body, "application/json");
    // With no HTTP answer at all, as after a timeout, the reply keeps status 0 and an empty body.
    if (!res) return {};
    return {res->status, parse(res->body), res->body};
}

class ServerTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            auto* cluster = testing_support::PostgresCluster::shared();
            // The skip returns from SetUp here, but TearDown still runs, so it has to cope with
            // members that are null.
            if (!cluster) GTEST_SKIP() << "PostgreSQL tests skipped: " << testing_support::PostgresCluster::reason();
            target = cluster->createDatabase();
        } else {
            char tmpl[] = "/tmp/bubble-server-test-XXXXXX";
            // mkdtemp writes the final name over the X characters, so the template must be a
            // writable array.
            dir = mkdtemp(tmpl);
            target = dir + "/game.sqlite";
        }
        db = server::openDatabase(target, 8);
        store = std::make_unique<server::GameStore>(*db);
        // The lambda reads now at each call, so a test moves the server's time by assigning to the
        // member.
        api = std::make_unique<server::Api>(*store, [this] { return now; });
        startHttp(settings());
    }
    void TearDown() override {
        stopHttp();
        api.reset();
        store.reset();
        db.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Derived fixtures override this to change the limits SetUp starts with. Port 0 lets the
    // system choose, and startHttp reads the real port from bind().
    virtual server::ServerSettings settings() {
        server::ServerSettings s;
        s.port = 0;
        s.threads = 8;
        s.ratePerAddress = 0;
        return s;
    }
    void startHttp(const server::ServerSettings& s) {
        http = std::make_unique<server::HttpServer>(*api, s);
        port = http->bind();
        ASSERT_GT(port, 0);
        thread = std::thread([this] { http->serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10, 0);
    }
    void stopHttp() {
        // serve() has to be told to stop before the join, and the server object must outlive the
        // thread that uses it. The checks allow a call when nothing was started or when it is
        // already stopped.
        if (http) http->stop();
        if (thread.joinable()) thread.join();
        http.reset();
        client.reset();
    }
    Reply call(const std::string& endpoint, const std::string& body) { return post(*client, endpoint, body); }
    // A new player; its id.
    int64_t login() {
        Reply r = call("login", R"({"userId":0})");
        EXPECT_EQ(r.statusCode(), 1) << r.body;
        return r.json["user"]["userId"].asInt64();
    }
    int64_t rows(const std::string& sql) {
        int64_t n = 0;
        db->transact([&](server::Transaction& tx) {
            // Takes the first column of the first row, so the query must yield at least one row,
            // as a SELECT COUNT(*) does.
            n = server::asInt(tx.query(sql).at(0).at(0));
            return true;
        });
        return n;
    }

    std::string dir, target;
    int64_t now = 1'700'000'000'000;
    std::unique_ptr<server::Database> db;
    std::unique_ptr<server::GameStore> store;
    std::unique_ptr<server::Api> api;
    std::unique_ptr<server::HttpServer> http;
    std::unique_ptr<httplib::Client> client;
    std::thread thread;
    int port = 0;
};

}  // namespace server_testing
