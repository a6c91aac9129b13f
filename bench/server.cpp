// The game server under load: mixed login / score upload / rank requests over loopback from several
// client threads, against the SQLite store (one process on two processors) and against PostgreSQL
// served by two processes; and one rank query over a million stored scores.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "Database.h"
#include "GameStore.h"
#include "protocol/Protocol.h"
#include "support/ServerProcess.h"

namespace {

using testing_support::PostgresCluster;
using testing_support::ServerProcess;
using Clock = std::chrono::steady_clock;

constexpr int kClientThreads = 8;
constexpr int kPlayers = 2000;
// Fixed wall time for one load run. It sets the deadline of the client threads and is also the
// divisor for requests per second, so both follow when it changes.
constexpr auto kRunFor = std::chrono::seconds(4);

// mkdtemp fills in the X characters in place, which is why the template is a writable array and
// not a literal. Each call makes a new directory; the caller removes it through the parent of the
// returned path.
std::string tempSqlite() {
    char tmpl[] = "/tmp/bubble-bench-XXXXXX";
    return std::string(mkdtemp(tmpl)) + "/game.sqlite";
}

// Every thread loops over keep-alive connections to the servers: 10% logins, 45% uploads, 45% ranks.
void mixedLoad(benchmark::State& state, const std::vector<std::unique_ptr<ServerProcess>>& servers) {
    for (auto& s : servers)
        if (!s->started()) return state.SkipWithError("the server did not start");
    std::vector<int64_t> users;
    {
        httplib::Client c("127.0.0.1", servers[0]->port());
        for (int i = 0; i < kPlayers; ++i) {
            auto r = c.Post("/SingleGameServer_and/login", R"({"userId":0})", "application/json");
            if (!r || r->status != 200) return state.SkipWithError("login failed while preparing");
            // The reply is not parsed. Ids are taken to be 1 to 2000 in order, which presumes a
            // fresh database that numbers its users from 1.
            users.push_back(i + 1);
        }
    }
    for (auto _ : state) {
        // Each thread appends only to its own inner vector, so the samples need no lock. The outer
        // vector is sized before the threads start and must not grow while they run.
        std::vector<std::vector<double>> latencies(kClientThreads);
        std::atomic<long> failures{0};
        std::vector<std::thread> threads;
        // One deadline is shared by all threads. It is checked only between requests, so a request
        // begun just before it is still finished and counted.
        const auto end = Clock::now() + kRunFor;
        for (int t = 0; t < kClientThreads; ++t)
            threads.emplace_back([&, t] {
                // Threads are dealt out to the servers in turn: with two servers, threads 0, 2, 4
                // and 6 use the first and the others the second. Each thread has a client of its
                // own.
                httplib::Client c("127.0.0.1", servers[t % servers.size()]->port());
                c.set_keep_alive(true);
                c.set_tcp_nodelay(true);
                // Seeding with the thread number gives each thread its own sequence of draws, and
                // the same one in every run.
                std::mt19937 rng(t);
                while (Clock::now() < end) {
                    const int64_t user = users[rng() % users.size()];
                    const int board = proto::kBoardStory + static_cast<int>(rng() % 3);
                    // A draw from 0 to 19 sets the mix: 0 and 1 are logins (2 of 20), 2 to 10
                    // uploads (9 of 20) and 11 to 19 rank queries (9 of 20).
                    const unsigned pick = rng() % 20;
                    std::string path, body;
                    if (pick < 2) {
                        path = "login";
                        body = R"({"userId":0})";
                    } else if (pick < 11) {
                        const int value = static_cast<int>(rng() % 100000);
                        path = "uploadUserAchievement";
                        // The check key is computed from the same value and user that go into the
                        // body, so all three have to change together.
                        body = R"({"userId":)" + std::to_string(user) + R"(,"key":)" +
                               std::to_string(proto::checkKey(value, static_cast<int32_t>(user))) + R"(,"gameId":5,"typeId":)" +
                               std::to_string(board) + R"(,"achievement":)" + std::to_string(value) + "}";
                    } else {
                        path = "getGameRank";
                        body = R"({"gameId":5,"userId":)" + std::to_string(user) + R"(,"typeId":)" + std::to_string(board) + "}";
                    }
                    // The clock starts once the body is built, so a sample covers the round trip
                    // alone. Failed requests leave a sample too and count towards the throughput.
                    const auto start = Clock::now();
                    auto r = c.Post(("/SingleGameServer_and/" + path).c_str(), body, "application/json");
                    latencies[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    if (!r || r->status != 200) ++failures;
                }
            });
        for (auto& th : threads) th.join();
        std::vector<double> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        const double seconds = std::chrono::duration<double>(kRunFor).count();
        state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
        // Percentiles are read by index from the sorted samples: with 1000 of them, p50 is element
        // 500 and p99 element 990. The empty check prevents a read from an empty vector.
        state.counters["p50_ms"] = all.empty() ? 0 : all[all.size() / 2];
        state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
        state.counters["failures"] = static_cast<double>(failures.load());
    }
}

void BM_MixedRequestsSqliteOneProcessTwoCpus(benchmark::State& state) {
    const std::string db = tempSqlite();
    std::vector<std::unique_ptr<ServerProcess>> servers;
    servers.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{"--db", db, "--rate", "0", "--threads", "16"}, 2));
    mixedLoad(state, servers);
    // The server objects are destroyed before their database directory is deleted from under them.
    servers.clear();
    std::filesystem::remove_all(std::filesystem::path(db).parent_path());
}
// One iteration is already a full timed run, so the count is fixed at 1. Real time is used because
// the work happens in other threads and processes, outside the main thread's CPU time.
BENCHMARK(BM_MixedRequestsSqliteOneProcessTwoCpus)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_MixedRequestsPostgresTwoProcesses(benchmark::State& state) {
    PostgresCluster* cluster = PostgresCluster::shared();
    if (!cluster) return state.SkipWithError(PostgresCluster::reason().c_str());
    const std::string db = cluster->createDatabase();
    std::vector<std::unique_ptr<ServerProcess>> servers;
    // Both processes open the same database, so the users prepared through the first server are
    // there for requests sent to the second.
    for (int i = 0; i < 2; ++i)
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--db", db, "--rate", "0", "--threads", "16", "--pool", "8"}));
    mixedLoad(state, servers);
}
BENCHMARK(BM_MixedRequestsPostgresTwoProcesses)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A million players on the endless board, loaded in bulk, their tallies built from the scores.
void loadAMillionScores(server::Database& db) {
    // The order matters: scores are made from the ids in users, and both tallies are then counted
    // from scores.
    db.transact([](server::Transaction& tx) {
        tx.query("INSERT INTO users(name, head_id, created_ms) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL"
                 " SELECT i + 1 FROM n WHERE i < 1000000) SELECT 'bulk' || i, 1, 0 FROM n");
        // 1000003 is a prime above the highest id, so a million ids from 1 up get distinct,
        // scattered scores: id 1 gets 7919, id 127 gets 1005713 - 1000003 = 5710. The board number
        // must equal proto::kBoardEndless, which the timed query uses.
        tx.query("INSERT INTO scores(board, user_id, score, reached_ms) SELECT 502, id, (id * 7919) % 1000003, id FROM users");
        tx.query("INSERT INTO score_counts(board, score, n) SELECT board, score, COUNT(*) FROM scores GROUP BY board, score");
        // Whole-number division groups scores by 1024: 5710 falls in block 5, which spans 5120 to
        // 6143.
        tx.query("INSERT INTO score_blocks(board, block, n) SELECT board, score / 1024, COUNT(*) FROM scores"
                 " GROUP BY board, score / 1024");
        return true;
    });
    // ANALYZE runs after the load has its own transaction behind it, so the query planner's
    // statistics describe the full tables.
    db.transact([](server::Transaction& tx) {
        tx.query("ANALYZE");
        return true;
    });
}

void rankOverAMillion(benchmark::State& state, const std::string& target) {
    auto db = server::openDatabase(target, 2);
    server::GameStore store(*db);
    loadAMillionScores(*db);
    std::mt19937 rng(1);
    for (auto _ : state) {
        const int64_t user = 1 + rng() % 1000000;
        const server::RankList list = store.rank(proto::kBoardEndless, user, proto::kRankListSize);
        benchmark::DoNotOptimize(list.myRank);
    }
}

// The benchmark library may call this several times while it settles the iteration count. A new
// directory each time keeps the bulk load from meeting rows of an earlier call.
void BM_RankOverAMillionScoresSqlite(benchmark::State& state) {
    const std::string db = tempSqlite();
    rankOverAMillion(state, db);
    std::filesystem::remove_all(std::filesystem::path(db).parent_path());
}
BENCHMARK(BM_RankOverAMillionScoresSqlite)->Unit(benchmark::kMillisecond);

void BM_RankOverAMillionScoresPostgres(benchmark::State& state) {
    PostgresCluster* cluster = PostgresCluster::shared();
    if (!cluster) return state.SkipWithError(PostgresCluster::reason().c_str());
    rankOverAMillion(state, cluster->createDatabase());
}
BENCHMARK(BM_RankOverAMillionScoresPostgres)->Unit(benchmark::kMillisecond);

}  // namespace
