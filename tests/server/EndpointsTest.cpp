// Every endpoint's success and refusal, leaderboards, gift codes, configuration and the purchase log,
// on both stores.
#include <algorithm>
#include <random>
#include <tuple>

#include "ServerFixture.h"
#include "protocol/Protocol.h"

namespace {

using namespace server_testing;

// Takes the key as given, so that a case can send one that does not fit the score.
std::string upload(int64_t user, int board, int64_t value, int32_t key) {
    return R"({"userId":)" + std::to_string(user) + R"(,"key":)" + std::to_string(key) + R"(,"gameId":5,"typeId":)" +
           std::to_string(board) + R"(,"achievement":)" + std::to_string(value) + "}";
}
// Derives the matching key from the score and the user, both cut to 32 bits. With it a negative
// score or an unknown user gets past the key check, and the refusal names the real reason.
std::string upload(int64_t user, int board, int64_t value) {
    return upload(user, board, value, proto::checkKey(static_cast<int32_t>(value), static_cast<int32_t>(user)));
}
std::string rankOf(int64_t user, int board) {
    return R"({"gameId":5,"userId":)" + std::to_string(user) + R"(,"typeId":)" + std::to_string(board) + "}";
}
// The code goes in unescaped, so it must hold no quote or backslash.
std::string redeemBody(int64_t user, const std::string& code) {
    return R"({"gameId":5,"userId":)" + std::to_string(user) + R"(,"code":")" + code + R"("})";
}

using EndpointsTest = ServerTest;

// One pass over a table of requests on a single store. The two logins make users 1 and 2, the
// first case makes user 3, and 99 stays unknown throughout.
TEST_P(EndpointsTest, EveryEndpointAcceptsWhatIsRightAndRefusesTheRest) {
    ASSERT_EQ(login(), 1);
    ASSERT_EQ(login(), 2);
    // One use in total, not counted per player, and an expiry of 0, which means it never expires.
    store->addCode({"GIFT", R"([{"propId":51,"num":500}])", 1, false, 0});
    struct Case {
        std::string endpoint, body;
        int status, statusCode;  // statusCode -1: not JSON
        std::string says;        // part of the reply
    };
    // The order matters: user 1 takes alice_7 before user 2 asks for it, uploads 345 before the
    // ranks are read, and uses up GIFT before user 2 tries it. Refusals come in two forms, HTTP
    // 400 (headId 11, a repeated key) and HTTP 200 with statusCode 0 (a taken name), so both
    // numbers are listed.
    const Case cases[] = {
        {"login", R"({"userId":0})", 200, 1, R"("userName":"玩家3")"},
        {"login", R"({})", 400, 0, "userId"},
        {"login", "[0]", 400, 0, "JSON object"},
        {"login", R"({"userId":0,"userId":0})", 400, 0, "JSON object"},
        {"login", "{\"userId\":0", 400, 0, "JSON object"},
        {"alterUserName", R"({"userId":1,"userName":"alice_7"})", 200, 1, ""},
        {"alterUserName", R"({"userId":2,"userName":"alice_7"})", 200, 0, "taken"},
        {"alterUserName", R"({"userId":2,"userName":"al ice"})", 200, 0, "letters"},
        {"alterUserName", R"({"userId":2,"userName":"abcdefghijk"})", 200, 0, "letters"},
        {"alterUserName", R"({"userId":2,"userName":""})", 200, 0, "letters"},
        {"alterUserName", R"({"userId":2,"userName":"玩家1"})", 200, 0, "letters"},
        {"alterUserName", R"({"userId":99,"userName":"zed"})", 200, 0, "unknown user"},
        {"alterUserName", R"({"userId":"2","userName":"zed"})", 400, 0, "userId"},
        {"alterUserHeadId", R"({"userId":1,"headId":3})", 200, 1, ""},
        {"alterUserHeadId", R"({"userId":1,"headId":11})", 400, 0, "headId"},
        {"alterUserHeadId", R"({"userId":99,"headId":3})", 200, 0, "unknown user"},
        {"uploadUserAchievement", upload(1, 502, 345), 200, 1, ""},
        {"uploadUserAchievement", upload(1, 502, 346, 12345), 200, 0, "bad key"},
        {"uploadUserAchievement", upload(1, 503, 10), 200, 0, "unknown board"},
        {"uploadUserAchievement", upload(1, 500, -1), 200, 0, "negative"},
        {"uploadUserAchievement", upload(99, 500, 10), 200, 0, "unknown user"},
        {"uploadUserAchievement", R"({"userId":1,"key":1,"gameId":5,"typeId":500,"achievement":1e12})", 400, 0, "achievement"},
        {"uploadUserAchievement", R"({"userId":1,"key":1,"gameId":6,"typeId":500,"achievement":1})", 400, 0, "gameId"},
        {"getGameRank", rankOf(1, 502), 200, 1, R"("myNum":1)"},
        {"getGameRank", rankOf(2, 502), 200, 1, R"("myNum":-1)"},
        {"getGameRank", R"({"gameId":5,"userId":1})", 200, 0, "no board"},
        {"getGameRank", rankOf(1, 7), 200, 0, "unknown board"},
        {"getConfig", R"({"gameId":5,"typeId":3,"parameter":"any"})", 200, 1, R"("gift":"1")"},
        {"getConfig", R"({"gameId":5,"typeId":4,"parameter":"any"})", 400, 0, "typeId"},
        {"getConfig", R"({"gameId":5,"typeId":3,"parameter":7})", 400, 0, "parameter"},
        {"redeemCode", redeemBody(1, "GIFT"), 200, 1, R"("props":[{"num":500,"propId":51}])"},
        {"redeemCode", redeemBody(2, "GIFT"), 200, 0, "used up"},
        {"redeemCode", redeemBody(2, "NOPE"), 200, 0, "unknown code"},
        {"redeemCode", redeemBody(2, ""), 200, 0, "no code"},
        {"redeemCode", redeemBody(99, "GIFT"), 200, 0, "unknown user"},
        {"redeemCode", redeemBody(2, std::string(65, 'x')), 400, 0, "code"},
        {"nothingHere", "{}", 404, -1, ""},
    };
    for (const Case& c : cases) {
        Reply r = call(c.endpoint, c.body);
        EXPECT_EQ(r.status, c.status) << c.endpoint << " " << c.body << " -> " << r.body;
        EXPECT_EQ(r.statusCode(), c.statusCode) << c.endpoint << " " << c.body << " -> " << r.body;
        // An empty `says` is found at position 0, so those cases check only the two codes.
        EXPECT_NE(r.body.find(c.says), std::string::npos) << c.endpoint << " " << c.body << " -> " << r.body;
    }
    // The reply is a bare number and not JSON, so the body is compared as text. The exact match
    // relies on the server reading the fixture's clock, which does not run by itself.
    Reply time = call("getCurrentTime", "");
    EXPECT_EQ(time.status, 200);
    EXPECT_EQ(time.body, "1700000000000");
}

// First a small board worked out by hand through the endpoints, then 300 players on another board,
// compared with a sorted list kept by the test.
TEST_P(EndpointsTest, LeaderboardsKeepEachBestRankTiesByWhoCameFirstAndCountTheRankOfAnyone) {
    const int64_t a = login(), b = login(), c = login();
    ASSERT_EQ(call("alterUserName", R"({"userId":)" + std::to_string(b) + R"(,"userName":"bob"})").statusCode(), 1);
    call("alterUserHeadId", R"({"userId":)" + std::to_string(b) + R"(,"headId":7})");
    // The clock moves before each of the first three uploads, so a reaches 300 one tick before b,
    // and that alone decides their tie.
    now += 1;
    call("uploadUserAchievement", upload(a, 502, 300));
    now += 1;
    call("uploadUserAchievement", upload(b, 502, 300));  // the same distance, later
    now += 1;
    call("uploadUserAchievement", upload(c, 502, 900));
    call("uploadUserAchievement", upload(c, 502, 100));  // lower: kept at 900
    call("uploadUserAchievement", upload(a, 501, 5));     // another board
    // The order is c with 900, a with 300, then b with the later 300, so b is third despite the
    // equal score. Only b changed its head, hence 7 beside two default 1s.
    Reply r = call("getGameRank", rankOf(b, 502));
    ASSERT_EQ(r.statusCode(), 1) << r.body;
    EXPECT_EQ(r.json["userName"], parse(R"(["玩家3","玩家1","bob"])"));
    EXPECT_EQ(r.json["scores"], parse("[900,300,300]"));
    EXPECT_EQ(r.json["headId"], parse("[1,1,7]"));
    EXPECT_EQ(r.json["myNum"].asInt(), 3);
    // b has no score on board 501, where a has one; -1 means unranked.
    EXPECT_EQ(call("getGameRank", rankOf(b, 501)).json["myNum"].asInt(), -1);

    // Many players across several tally blocks, raised in random order, against a plain sort.
    std::mt19937 rng(7);
    // `reached` is when the present best was set, not when the player last uploaded.
    struct Entry {
        int64_t score, reached, id;
    };
    std::vector<Entry> best;
    std::vector<int64_t> ids;
    // The three players above never scored on board 500, so these 300 are all it holds and the
    // ranks can be compared directly.
    for (int i = 0; i < 300; ++i) ids.push_back(store->createUser(now).id);
    for (int round = 0; round < 3; ++round)
        for (int64_t id : ids) {
            const int64_t value = rng() % 5000;
            now += 1;
            // Goes to the store directly, without HTTP or a key, and at a new time for each score.
            store->submitScore(id, 500, value, now);
            auto it = std::find_if(best.begin(), best.end(), [&](const Entry& e) { return e.id == id; });
            // Only a strictly higher score replaces the entry. An equal one keeps the older time,
            // as the store must too, or ties would sort differently.
            if (it == best.end()) best.push_back({value, now, id});
            else if (value > it->score) *it = {value, now, id};
        }
    // The scores are swapped between the two sides and the other fields are not: higher scores
    // come first, then the earlier time, then the lower id. So 900 at time 5 precedes 300 at time
    // 2, and 300 at time 2 precedes 300 at time 4.
    std::sort(best.begin(), best.end(), [](const Entry& x, const Entry& y) {
        return std::tie(y.score, x.reached, x.id) < std::tie(x.score, y.reached, y.id);
    });
    const server::RankList top = store->rank(500, best[0].id, proto::kRankListSize);
    ASSERT_EQ(top.scores.size(), size_t(proto::kRankListSize));
    for (size_t i = 0; i < top.scores.size(); ++i) EXPECT_EQ(top.scores[i], best[i].score) << i;
    // Asks for a list of one, so nearly all these players are outside it and their rank has to be
    // counted. The entry at index i must have rank i + 1.
    for (size_t i = 0; i < best.size(); i += 7)
        EXPECT_EQ(store->rank(500, best[i].id, 1).myRank, int64_t(i + 1)) << "score " << best[i].score;
    // The steps of seven end at index 294, so the last of the 300 is asked for separately.
    EXPECT_EQ(store->rank(500, best.back().id, 1).myRank, int64_t(best.size()));
}

// Redeems three codes that differ in limit, per-player rule and expiry, then checks the counts
// that the refused attempts must not have changed.
TEST_P(EndpointsTest, GiftCodesAreSingleUseOrOncePerPlayerWithALimitAndExpire) {
    const int64_t a = login(), b = login(), c = login();
    // The fields after the props are the total uses, whether a player may redeem only once, and
    // the expiry time.
    store->addCode({"ONCE", R"([{"propId":2,"num":3}])", 1, false, 0});
    store->addCode({"EACH", R"([{"propId":52,"num":10}])", 2, true, 0});
    store->addCode({"SOON", R"([])", 100, true, now + 1000});
    // Adding an existing code fails and leaves it as it was: the five uses offered here do not
    // help a's second try below.
    EXPECT_FALSE(store->addCode({"ONCE", "[]", 5, false, 0}));
    struct Step {
        int64_t user;
        std::string code;
        int statusCode;
        std::string says;
    };
    // EACH has two uses: a takes one, a's second try is refused without costing a use, b takes the
    // other, and c finds none left. SOON has no props, yet redeeming it counts and cannot be
    // repeated.
    const Step steps[] = {
        {a, "ONCE", 1, R"([{"num":3,"propId":2}])"}, {a, "ONCE", 0, "used up"}, {b, "ONCE", 0, "used up"},
        {a, "EACH", 1, "52"},    {a, "EACH", 0, "already redeemed"},          {b, "EACH", 1, "52"},
        {c, "EACH", 0, "used up"}, {a, "SOON", 1, R"("props":[])"},           {a, "SOON", 0, "already redeemed"},
    };
    for (const Step& s : steps) {
        Reply r = call("redeemCode", redeemBody(s.user, s.code));
        EXPECT_EQ(r.statusCode(), s.statusCode) << s.code << " by " << s.user << ": " << r.body;
        EXPECT_NE(r.body.find(s.says), std::string::npos) << s.code << " by " << s.user << ": " << r.body;
    }
    // This brings the clock exactly to SOON's expiry, so that moment is already too late. b has
    // never redeemed the code, which leaves expiry as the only reason to refuse.
    now += 1000;
    EXPECT_NE(call("redeemCode", redeemBody(b, "SOON")).body.find("expired"), std::string::npos);
    EXPECT_EQ(rows("SELECT used FROM codes WHERE code = 'EACH'"), 2);
    // The four successes are a's ONCE, EACH and SOON, and b's EACH. ONCE is recorded as well,
    // though it is not limited per player.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM redemptions"), 4);
}

TEST_P(EndpointsTest, ConfigurationPerChannelFallsBackToTheDefault) {
    store->setConfig("shopA", {"3", 1});
    Reply a = call("getConfig", R"({"gameId":5,"typeId":3,"parameter":"shopA"})");
    EXPECT_EQ(a.json["config"], parse(R"({"gift":"3","state":1})")) << a.body;
    // Nothing was set for shopB, so shopA's gift must not leak into it.
    Reply other = call("getConfig", R"({"gameId":5,"typeId":3,"parameter":"shopB"})");
    EXPECT_EQ(other.json["config"], parse(R"({"gift":"1","state":0})")) << other.body;
    store->setConfig("", {"2", 0});
    EXPECT_EQ(call("getConfig", R"({"gameId":5,"typeId":3,"parameter":""})").json["config"]["gift"], "2");
}

TEST_P(EndpointsTest, PurchaseLogKeepsOneRowPerOrderNumber) {
    auto get = [&](const std::string& query) {
        auto res = client->Get(("/SingleGameServer_and/logInfo" + query).c_str());
        // No reply at all becomes 0, which fails the comparison instead of dereferencing an empty
        // result.
        return res ? res->status : 0;
    };
    // The escapes test the decoding: payno holds two spaces in a row, and the %26 in channel is an
    // ampersand that must not start a new parameter.
    const std::string full = "?type=4&payno=17_1_%20%203&paydate=2024-3-7%2009%3A05%3A01&device_id=d&idfa=&uid=d"
                             "&role_id=5&pay_money=6.000000&add_coin=60.000000&level=&imei=&channel=ch%26x&server="
                             "&accounttime=t&status=1";
    EXPECT_EQ(get(full), 200);
    EXPECT_EQ(get(full), 200);  // the client may send it again: still one row
    // An order number is enough; the two requests after this one lack it or make it too long, and
    // are refused.
    EXPECT_EQ(get("?type=4&payno=other"), 200);
    EXPECT_EQ(get("?type=4"), 400);
    EXPECT_EQ(get("?payno=" + std::string(300, 'x')), 400);
    // One row for the order sent twice and one for "other"; the refused requests leave none.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM purchases"), 2);
    int64_t matches = 0;
    // Looks the row up by its decoded values, so a field stored still escaped would not match.
    db->transact([&](server::Transaction& tx) {
        matches = static_cast<int64_t>(
            tx.query("SELECT 1 FROM purchases WHERE order_no = $1 AND channel = $2 AND paydate = $3",
                     {std::string("17_1_  3"), std::string("ch&x"), std::string("2024-3-7 09:05:01")})
                .size());
        return true;
    });
    EXPECT_EQ(matches, 1);
}

TEST_P(EndpointsTest, OversizedAndGarbageRequestsAreRefusedAndTheServerGoesOn) {
    Reply big = call("login", R"({"userId":0,"pad":")" + std::string(8000, 'x') + "\"}");
    EXPECT_EQ(big.status, 413);
    // Each string travels as the body of an ordinary POST, so it is refused as bad JSON with a 400
    // reply, not by a dropped connection.
    for (const char* junk : {"\x01\x02\x03", "GET /../../etc/passwd HTTP/1.1\r\n\r\n", "POST / HTTP/9\r\n\r\n"}) {
        httplib::Client c("127.0.0.1", port);
        auto res = c.Post("/SingleGameServer_and/login", junk, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    // 5000 bytes are over the size limit, while the 4000 bytes of the next request are under it.
    // The nested arrays therefore get as far as the body check and are refused there with 400.
    auto deep = call("login", std::string(5000, '['));
    EXPECT_EQ(deep.status, 413);
    auto nested = call("login", std::string(2000, '[') + std::string(2000, ']'));
    EXPECT_EQ(nested.status, 400);
    // Id 1 shows that the server still answers and that none of the refused logins created a user.
    EXPECT_EQ(login(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, EndpointsTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace

namespace {

using namespace server_testing;

// Runs the server with a limit low enough to reach in a short loop; the other settings stay the
// fixture's.
class RateLimitTest : public ServerTest {
protected:
    server::ServerSettings settings() override {
        server::ServerSettings s = ServerTest::settings();
        s.ratePerAddress = 2;
        s.burstPerAddress = 10;
        return s;
    }
};

TEST_P(RateLimitTest, OneAddressGetsItsBurstThenWaits) {
    int ok = 0, limited = 0;
    for (int i = 0; i < 30; ++i) {
        const int status = call("getCurrentTime", "").status;
        ok += status == 200;
        limited += status == 429;
    }
    // Ten requests pass on the burst. At two a second, the loop may earn up to two more if it
    // takes about a second, hence 12 and not exactly 10.
    EXPECT_GE(ok, 10);
    EXPECT_LE(ok, 12);
    EXPECT_EQ(ok + limited, 30);
    // 600 ms at two a second earns 1.2 requests, enough for the one that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(call("getCurrentTime", "").status, 200);  // refilled
}

INSTANTIATE_TEST_SUITE_P(Stores, RateLimitTest, ::testing::Values(StoreKind::Sqlite), storeName);

}  // namespace
