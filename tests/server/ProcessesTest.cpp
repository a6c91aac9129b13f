// The bubble_server program: several processes on one store keep every rule, a killed server loses
// nothing it answered, and the admin commands fill the store.
#include <atomic>
#include <barrier>
#include <thread>

#include "ServerFixture.h"

namespace {

using namespace server_testing;
using testing_support::ServerProcess;

// Starts bubble_server as separate processes on the database that the fixture's own `store` and
// `db` use, so a test can prepare rows and count them directly while the servers work on them.
class ProcessesTest : public ServerTest {
protected:
    // PostgreSQL is served by two processes, SQLite by its one.
    std::vector<std::unique_ptr<ServerProcess>> startServers() {
        std::vector<std::unique_ptr<ServerProcess>> servers;
        const int n = GetParam() == StoreKind::Postgres ? 2 : 1;
        for (int i = 0; i < n; ++i) {
            // All clients share one address, so the rate is set to 0 to have all fifty requests of
            // a race answered.
            servers.push_back(std::make_unique<ServerProcess>(
                std::vector<std::string>{"--db", target, "--threads", "16", "--pool", "8", "--rate", "0"}));
            // ASSERT_TRUE cannot be used in a function that returns a value, so a failed start is
            // only recorded here and the caller has to look for it.
            EXPECT_TRUE(servers.back()->started());
        }
        return servers;
    }
    // `clients` requests at once, spread over the servers; how many got "statusCode" 1.
    int race(const std::vector<std::unique_ptr<ServerProcess>>& servers, int clients,
             const std::function<std::pair<std::string, std::string>(int)>& request) {
        // Atomic because all client threads add to them.
        std::atomic<int> won{0}, answered{0};
        std::barrier start(clients);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                // With two servers, even clients go to the first and odd ones to the second.
                httplib::Client c("127.0.0.1", servers[i % servers.size()]->port());
                c.set_read_timeout(20, 0);
                auto [endpoint, body] = request(i);
                // Each thread has its client and body ready before it waits here, so the requests
                // leave nearly together. The barrier expects exactly `clients` arrivals; a thread
                // that skipped it would block the rest for good.
                start.arrive_and_wait();
                Reply r = post(c, endpoint, body);
                // Losers count as answered too: losing a race must give a proper refusal with HTTP
                // 200, not an error or a timeout.
                answered += r.status == 200;
                won += r.statusCode() == 1;
            });
        // The threads hold references to the counters, the barrier and `request`, so they must end
        // before this function returns.
        for (auto& t : threads) t.join();
        EXPECT_EQ(answered.load(), clients);
        return won.load();
    }
};

// Three races, each set up so that a single rule can refuse the losers, followed by counts in the
// database to show that the winners were also stored only once.
TEST_P(ProcessesTest, ConcurrentClientsOnEveryProcessGetTheLastUseOfACodeAndANameOnlyOnce) {
    std::vector<int64_t> users;
    for (int i = 0; i < 50; ++i) users.push_back(store->createUser(now).id);
    store->addCode({"LAST", R"([{"propId":51,"num":1}])", 3, false, 0});
    store->addCode({"MINE", R"([{"propId":52,"num":1}])", 100, true, 0});
    // Changes the counter alone and adds no redemption rows, so the count of redemptions further
    // down covers only the races.
    db->transact([](server::Transaction& tx) {
        tx.query("UPDATE codes SET used = 2 WHERE code = 'LAST'");  // two of three uses gone
        return true;
    });
    auto servers = startServers();
    ASSERT_FALSE(::testing::Test::HasFailure());
    auto redeem = [&](const std::string& code, int64_t user) {
        return std::pair<std::string, std::string>(
            "redeemCode", R"({"gameId":5,"userId":)" + std::to_string(user) + R"(,"code":")" + code + R"("})");
    };
    // Fifty different users, so only the last remaining use can decide.
    EXPECT_EQ(race(servers, 50, [&](int i) { return redeem("LAST", users[i]); }), 1);
    // One user fifty times on a code with 100 uses, so only the once-per-player rule can refuse.
    EXPECT_EQ(race(servers, 50, [&](int) { return redeem("MINE", users[0]); }), 1);
    EXPECT_EQ(race(servers, 50,
                   [&](int i) {
                       return std::pair<std::string, std::string>(
                           "alterUserName", R"({"userId":)" + std::to_string(users[i]) + R"(,"userName":"winner"})");
                   }),
              1);
    EXPECT_EQ(rows("SELECT used FROM codes WHERE code = 'LAST'"), 3);
    EXPECT_EQ(rows("SELECT used FROM codes WHERE code = 'MINE'"), 1);
    // One redemption of LAST and one of MINE.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM redemptions"), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM users WHERE name = 'winner'"), 1);

    // Logins on every process at once: distinct ids and names.
    EXPECT_EQ(race(servers, 40, [](int) { return std::pair<std::string, std::string>("login", R"({"userId":0})"); }), 40);
    // 50 users created at the start plus 40 logins; the one renamed to winner still has a name of
    // its own.
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT name) FROM users"), 90);
}

// Renames a user, kills the server after the reply, and shows through a second server on the same
// database that the name is still held.
TEST_P(ProcessesTest, AKilledServerLosesNothingItAnswered) {
    auto servers = startServers();
    httplib::Client c("127.0.0.1", servers[0]->port());
    const int64_t id = post(c, "login", R"({"userId":0})").json["user"]["userId"].asInt64();
    ASSERT_EQ(post(c, "alterUserName", R"({"userId":)" + std::to_string(id) + R"(,"userName":"kept"})").statusCode(), 1);
    servers[0]->kill();
    ServerProcess again({"--db", target, "--rate", "0"});
    ASSERT_TRUE(again.started());
    httplib::Client c2("127.0.0.1", again.port());
    // The next id does not exist yet, and the reply says so although the name is taken: the user
    // is looked up first.
    Reply r = post(c2, "alterUserName", R"({"userId":)" + std::to_string(id + 1) + R"(,"userName":"kept"})");
    EXPECT_NE(r.body.find("unknown user"), std::string::npos) << r.body;
    // This login creates the user with id + 1. The same request now gets as far as the name and
    // finds it taken, which proves the rename was kept.
    post(c2, "login", R"({"userId":0})");
    r = post(c2, "alterUserName", R"({"userId":)" + std::to_string(id + 1) + R"(,"userName":"kept"})");
    EXPECT_NE(r.body.find("taken"), std::string::npos) << r.body;
}

using DatabaseRestartTest = ProcessesTest;

TEST_P(DatabaseRestartTest, TheServersOutliveIt) {
    auto servers = startServers();
    httplib::Client c("127.0.0.1", servers[0]->port());
    // Served before the restart, so the server already holds a database connection that the
    // restart will break.
    ASSERT_EQ(post(c, "login", R"({"userId":0})").statusCode(), 1);
    ASSERT_TRUE(testing_support::PostgresCluster::shared()->restart());
    // Every pooled connection broke; the very next request is served on new ones.
    Reply r = post(c, "login", R"({"userId":0})");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.statusCode(), 1) << r.body;
}

INSTANTIATE_TEST_SUITE_P(Stores, ProcessesTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);
// The alias gives this test a suite name of its own, so it can run on PostgreSQL alone; SQLite has
// no database server to restart.
INSTANTIATE_TEST_SUITE_P(Stores, DatabaseRestartTest, ::testing::Values(StoreKind::Postgres), storeName);

// Admin commands against an SQLite file: what they add is served; what they cannot use is refused.
TEST(AdminCommandsTest, CodesAndChannelsAreAddedAndBadArgumentsRefused) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/bubble-admin-XXXXXX";
    const std::string dir = mkdtemp(tmpl), file = dir + "/game.sqlite";
    using Args = std::vector<std::string>;
    std::string out;
    // The directory is new, so this first command also has to create the database file.
    EXPECT_EQ(testing_support::runServerCommand({"codes", "add", "--db", file, "--code", "SPRING", "--props",
                                                 R"([{"propId":51,"num":500},{"propId":2,"num":3}])", "--uses", "2",
                                                 "--per-player", "--expires", "2999-01-01"},
                                                &out),
              0)
        << out;
    EXPECT_EQ(testing_support::runServerCommand({"config", "set", "--db", file, "--channel", "shopA", "--gift", "3",
                                                 "--state", "1"},
                                                &out),
              0)
        << out;
    const Args refused[] = {
        {"codes", "add", "--db", file, "--code", "SPRING", "--props", "[]"},                       // exists
        {"codes", "add", "--db", file, "--code", "X", "--props", R"([{"propId":1,"num":0}])"},     // nothing to credit
        {"codes", "add", "--db", file, "--code", "X", "--props", "{}"},
        {"codes", "add", "--db", file, "--code", "X", "--props", "[]", "--uses", "0"},
        {"codes", "add", "--db", file, "--code", "X", "--props", "[]", "--expires", "soon"},
        {"codes", "add", "--db", file, "--props", "[]"},
        {"codes", "add", "--db", file, "--code"},
        {"config", "set", "--db", file, "--channel", "a", "--gift", "9"},
        {"config", "set", "--db", file, "--gift", "2"},
        {"--port", "70000"},
        {"--frobnicate", "1"},
    };
    for (const Args& args : refused) {
        std::string joined;
        for (auto& a : args) joined += a + " ";
        // Exit status 2 is the refusal; 0 would mean the command was accepted.
        EXPECT_EQ(testing_support::runServerCommand(args, &out), 2) << joined << "\n" << out;
    }

    // Opens the file in the test itself, to check what the commands stored and that the refused
    // ones left SPRING alone.
    auto db = server::openDatabase(file);
    server::GameStore store(*db);
    const int64_t user = store.createUser(1).id;
    const server::Redemption r = store.redeem("SPRING", user, 2);
    EXPECT_EQ(r.status, server::Redeem::Ok);
    // Compared as parsed JSON, so spacing and key order do not matter.
    EXPECT_EQ(parse(r.props), parse(R"([{"propId":51,"num":500},{"propId":2,"num":3}])"));
    EXPECT_EQ(store.redeem("SPRING", user, 3).status, server::Redeem::AlreadyRedeemed);
    // 32503680000000 ms is the start of the year 3000 in UTC, well after the expiry given above.
    // The user has redeemed the code already, yet the answer is Expired, so expiry is checked
    // first.
    EXPECT_EQ(store.redeem("SPRING", user, int64_t(32503680000000) + 1).status, server::Redeem::Expired);
    EXPECT_EQ(store.config("shopA").gift, "3");
    EXPECT_EQ(store.config("shopA").state, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
