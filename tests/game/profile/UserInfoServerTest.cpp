// The game server client against scripted replies: what each request sends, and how every reply,
// good, refused, malformed or missing, changes the profile and what the screens are told.
#include <gtest/gtest.h>
#include <json/json.h>

#include <map>

#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "profile/UserInfo.h"
#include "protocol/Protocol.h"
#include "support/EngineTest.h"

namespace {

using Reply = eng::MockHttpTransport::Reply;

// Requests go to a mock transport, and their replies are handled when a frame runs, so tests send,
// call frames and then look. Results are seen in three places: the profile's fields, the counts in
// posted and the recorded message boxes.
class UserInfoServerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        eng::MessageBoxRecorder::start();
        // The handler does no more than count, so a test can tell a notification posted twice from
        // one posted once.
        for (const char* name : {"GotMessage", "GotRanking", "GotTimes", "GetLiPinMaOK"})
            eng::NotificationCenter::getInstance()->addObserver(this, [this, name](eng::Ref*) { ++posted[name]; }, name);
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        eng::MessageBoxRecorder::stop();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    // A profile that has logged in as user 77.
    UserInfo& loggedIn() {
        UserInfo& p = *UserInfo::shardUserInfo();
        p.setUserId(77);
        // The frame delivers whatever the set-up may have started, and the clearing that follows
        // lets a test count from zero.
        frames(1);
        http->clearSent();
        posted.clear();
        eng::MessageBoxRecorder::clear();
        return p;
    }
    Json::Value sentBody(size_t i = 0) {
        Json::Value v;
        // A body that does not parse is recorded as a failure, and at() throws if fewer requests
        // were sent.
        EXPECT_TRUE(Json::Reader().parse(http->sent().at(i).body, v));
        return v;
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (auto& r : eng::MessageBoxRecorder::records()) texts.push_back(r.text);
        return texts;
    }
    // Reading a name that was not posted inserts a zero, so tests can compare with 0 directly.
    std::map<std::string, int> posted;
};

TEST_F(UserInfoServerTest, RequestsCarryTheirEndpointTagAndCompactBody) {
    UserInfo& p = loggedIn();
    p.setUserName("tom");
    p.setUserIconID(4);
    p.m_channel = "store&x";
    p.m_playModel = 12;
    p.setMaxDis(345.9f);
    struct Case {
        int type;
        std::string arg, endpoint, tag, body;
    };
    // The distance 345.9 is cut to 345, not rounded, and the key is computed from that same whole
    // number and the user id.
    const std::string key = std::to_string(proto::checkKey(345, 77));
    const Case cases[] = {
        {1, "", "alterUserName", "changeName", R"({"userId":77,"userName":"tom"})"},
        {2, "", "uploadUserAchievement", "upLoadS",
         R"({"achievement":345,"gameId":5,"key":)" + key + R"(,"typeId":502,"userId":77})"},
        {3, "", "getGameRank", "getRank", R"({"gameId":5,"typeId":502,"userId":77})"},
        {4, "", "alterUserHeadId", "changeHeadID", R"({"headId":4,"userId":77})"},
        {6, "", "getConfig", "getLibaoId", R"({"gameId":5,"parameter":"store&x","typeId":3})"},
        {7, "AB-12", "redeemCode", "getLiPinMa", R"({"code":"AB-12","gameId":5,"userId":77})"},
    };
    // With replies held, no handler can change the profile or send a follow-up, such as the rank
    // request after an upload, and each row sees exactly one request.
    http->holdReplies(true);
    for (const Case& c : cases) {
        http->clearSent();
        p.sendDataToServer(c.type, c.arg);
        ASSERT_EQ(http->sent().size(), 1u) << c.type;
        const eng::HttpTransfer& t = http->sent()[0];
        EXPECT_EQ(t.method, eng::HttpMethod::Post);
        EXPECT_EQ(t.url, UserInfo::getServerAddress() + "/SingleGameServer_and/" + c.endpoint);
        EXPECT_EQ(t.tag, c.tag);
        // Bodies are compared as text, so the members must come in alphabetical order, without
        // spaces and with one closing newline.
        EXPECT_EQ(t.body, c.body + "\n") << c.type;
        EXPECT_EQ(t.connectTimeoutMs, 10000);
        EXPECT_GT(t.timeoutMs, 0);  // a stalled server still ends in a reply
    }
    http->clearSent();
    p.sendDataToServer(5);
    EXPECT_EQ(http->sent().at(0).body, "");
    // "getCurrentTime" is 14 characters long, so this compares the end of the address.
    EXPECT_EQ(http->sent().at(0).url.substr(http->sent().at(0).url.size() - 14), "getCurrentTime");

    // A mode without a board uploads board 0 and asks for the rank without one.
    p.m_playModel = 13;
    http->clearSent();
    p.sendDataToServer(3);
    EXPECT_FALSE(sentBody().isMember("typeId"));
    // Neither the check key nor a gift code reaches the log.
    EXPECT_FALSE(logged(key));
    EXPECT_FALSE(logged("AB-12"));
    // This shows that requests are logged at all; without it the two checks above would pass on an
    // empty log.
    EXPECT_TRUE(logged("send data:"));
}

// Asking for the id while it is 0 starts a login and returns 0 at once, so callers may ask
// repeatedly while the reply is on its way.
TEST_F(UserInfoServerTest, OneLoginInFlightAndOnlyAGoodReplyStoresTheId) {
    http->holdReplies(true);
    UserInfo& p = *UserInfo::shardUserInfo();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.getUserId(), 0);
    EXPECT_EQ(http->countSent("getEnter"), 1u);
    // The held login has to end here, because the loop below needs a new one for each body.
    http->releaseHeld();
    frames(1);
    http->holdReplies(false);

    // Replies that must not store an id; each answers a fresh login.
    const char* bad[] = {
        "not json",
        R"({"statusCode":0,"user":{"userId":5,"userName":"a"}})",
        R"({"statusCode":1})",
        R"({"statusCode":1,"user":{"userId":"5"}})",
        R"({"statusCode":1,"user":{"userId":-3}})",
        R"({"statusCode":1,"user":{"userId":99999999999}})",
        R"({"statusCode":1,"user":[1,2]})",
        R"([1,2,3])",
    };
    // The bodies are, in turn, not JSON, refused despite a valid user, without a user, with an id
    // that is text, negative or beyond 32 bits, with an array as the user, and with an array as
    // the whole reply.
    for (const char* body : bad) {
        http->replyToTag("getEnter", Reply::ok(body));
        http->clearSent();
        p.getUserId();
        EXPECT_EQ(http->countSent("getEnter"), 1u) << body;  // the previous login has ended
        frames(1);
        // The field is read directly, because getUserId would start another login while the id is
        // 0.
        EXPECT_EQ(p.m_userId, 0) << body;
        EXPECT_EQ(p.getUserName(), "moren") << body;
    }
    http->replyToTag("getEnter", Reply::ok(R"({"statusCode":1,"user":{"userId":12,"userName":"游客12"}})"));
    // This call starts the login; the id can be read after the frame has handled the reply.
    p.getUserId();
    frames(1);
    EXPECT_EQ(p.getUserId(), 12);
    EXPECT_EQ(p.getUserName(), "游客12");
    EXPECT_TRUE(boxes().empty());  // a login never shows a message
}

// No reply is scripted for the loop, so each request ends in a transport failure.
TEST_F(UserInfoServerTest, TransportFailuresTellThePlayerOnlyAboutTheirOwnRequests) {
    UserInfo& p = loggedIn();
    struct Case {
        int type;
        bool shown;
    };
    for (Case c : {Case{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {6, false}, {7, true}}) {
        eng::MessageBoxRecorder::clear();
        posted.clear();
        // Type 0 is sent with no user id stored, and 77 is put back before the failure is handled,
        // so the later rows run as a logged-in user.
        if (c.type == 0) p.setUserId(0);
        p.sendDataToServer(c.type, "X");
        p.setUserId(77);
        frames(1);
        EXPECT_EQ(posted["GotMessage"], 1) << c.type;  // no waiting veil stays up
        EXPECT_EQ(boxes(), c.shown ? std::vector<std::string>{"连接服务器失败！"} : std::vector<std::string>{})
            << c.type;
        // The marker "-1" replaces the reply text even for requests whose failure is silent.
        EXPECT_EQ(p.m_serverReply, "-1");
    }
    // An error status counts as a failed connection: the player sees the same text, and the body
    // "boom" is not shown.
    http->replyToTag("changeName", Reply::status(500, "boom"));
    eng::MessageBoxRecorder::clear();
    p.sendDataToServer(1);
    frames(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"连接服务器失败！"});
}

TEST_F(UserInfoServerTest, RenameAndHeadIconReplies) {
    UserInfo& p = loggedIn();
    // The new name is already in the profile when the request goes out, so a refusal needs the old
    // one to go back to.
    p.m_oldUserName = "old";
    p.setUserName("new");
    http->replyToTag("changeName", Reply::ok(R"({"statusCode":0,"errMsg":"taken"})"));
    p.sendDataToServer(1);
    frames(1);
    EXPECT_EQ(p.getUserName(), "old");
    // The text is the client's own; the server's errMsg "taken" is not shown.
    EXPECT_EQ(boxes(), std::vector<std::string>{"用户名已存在，请重新修改！"});
    EXPECT_EQ(posted["GotMessage"], 1);

    eng::MessageBoxRecorder::clear();
    p.setUserName("newer");
    http->replyToTag("changeName", Reply::ok(R"({"statusCode":1})"));
    p.sendDataToServer(1);
    http->replyToTag("changeHeadID", Reply::ok(R"({"statusCode":1})"));
    p.sendDataToServer(4);
    // One frame handles both replies, and the boxes appear in the order the requests were sent.
    frames(1);
    EXPECT_EQ(p.getUserName(), "newer");
    EXPECT_EQ(boxes(), (std::vector<std::string>{"昵称已保存到服务器！", "头像已保存到服务器！"}));
}

TEST_F(UserInfoServerTest, UploadThenRankAndMalformedRankLists) {
    UserInfo& p = loggedIn();
    p.m_playModel = 11;
    p.setMaxZoomNum(40);
    const std::string good = R"({"statusCode":1,"userName":["a","b"],"scores":[9,7],"headId":[1,2],"myNum":2})";
    http->replyToTag("upLoadS", Reply::ok(R"({"statusCode":1})"));
    http->replyToTag("getRank", Reply::ok(good));
    p.sendDataToServer(2);
    // The first frame handles the upload reply, whose handler sends the rank request; the second
    // frame handles the rank reply.
    frames(1);
    EXPECT_EQ(http->countSent("getRank"), 1u);
    EXPECT_EQ(posted["GotRanking"], 0);  // only once the second reply is in
    frames(1);
    EXPECT_EQ(posted["GotRanking"], 1);
    // The raw body is kept unchanged in m_serverReply, so whoever hears GotRanking can read the
    // list from it.
    EXPECT_EQ(p.m_serverReply, good);
    // Index 1 is the rank request that followed the upload; play model 11 gives board 501, as 12
    // gives 502.
    EXPECT_EQ(sentBody(1)["typeId"].asInt(), 501);

    const char* bad[] = {
        R"({"statusCode":0})",
        R"({"statusCode":1,"userName":["a"],"scores":[9,7],"headId":[1,2],"myNum":2})",
        R"({"statusCode":1,"userName":["a"],"scores":["9"],"headId":[1],"myNum":2})",
        R"({"statusCode":1,"userName":["a"],"scores":[1e30],"headId":[1],"myNum":2})",
        R"({"statusCode":1,"userName":[3],"scores":[1],"headId":[1],"myNum":2})",
        R"({"statusCode":1,"userName":["a"],"scores":[1],"headId":[1]})",
        R"({"statusCode":1,"userName":"a","scores":[1],"headId":[1],"myNum":1})",
    };
    // After the plain refusal come lists of unequal length, a score given as text, a score of 1e30
    // that fits no integer, a name that is a number, a missing myNum, and a name list that is not
    // an array.
    for (const char* body : bad) {
        posted.clear();
        eng::MessageBoxRecorder::clear();
        http->replyToTag("getRank", Reply::ok(body));
        p.sendDataToServer(3);
        frames(1);
        EXPECT_EQ(posted["GotRanking"], 0) << body;
        // The waiting veil has to go on failure too, though no ranking is announced.
        EXPECT_EQ(posted["GotMessage"], 1) << body;
        EXPECT_EQ(boxes(), std::vector<std::string>{"参数错误，获取排名失败！"}) << body;
    }
    // A refused upload lets the waiting veil go and asks for no rank.
    http->clearSent();
    posted.clear();
    http->replyToTag("upLoadS", Reply::ok(R"({"statusCode":0})"));
    p.sendDataToServer(2);
    frames(2);
    EXPECT_EQ(posted["GotMessage"], 1);
    EXPECT_EQ(http->countSent("getRank"), 0u);
}

// Both requests share a tag and get the same reply, so the count is what tells: two replies arrive
// and one is announced. Otherwise the board of model 11 could appear on the screen of model 12.
// The reply also shows that empty lists with myNum -1 are valid.
TEST_F(UserInfoServerTest, AnOlderRankReplyIsDropped) {
    UserInfo& p = loggedIn();
    http->holdReplies(true);
    http->replyToTag("getRank", Reply::ok(R"({"statusCode":1,"userName":[],"scores":[],"headId":[],"myNum":-1})"));
    p.m_playModel = 11;
    p.sendDataToServer(3);
    p.m_playModel = 12;
    p.sendDataToServer(3);
    http->releaseHeld();
    frames(1);
    EXPECT_EQ(posted["GotRanking"], 1);
}

TEST_F(UserInfoServerTest, ServerTimeBodies) {
    UserInfo& p = loggedIn();
    struct Case {
        std::string body;
        int64_t stored;  // as read by getTimeByServer
    };
    // A body must be digits alone, with at most a closing newline. A sign, a leading space, a
    // trailing letter, an empty body or a number too large for 64 bits, such as the one of twenty
    // digits, leaves 0.
    const Case cases[] = {{"1735000000123", 1735000000123}, {"1735000000123\n", 1735000000123}, {"-5", 0},
                          {"12x", 0},        {"", 0},         {"99999999999999999999", 0},    {"+5", 0}, {" 5", 0}};
    for (const Case& c : cases) {
        // Reset first, so a rejected body is not mistaken for accepted because of the time stored
        // by the row before.
        p.setServerTime(0);
        posted.clear();
        http->replyToTag("getTime", Reply::ok(c.body));
        p.sendDataToServer(5);
        frames(1);
        EXPECT_EQ(p.getTimeByServer(), c.stored) << c.body;
        // GotTimes is posted for a bad body as well, so a screen waiting for the time is not left
        // hanging; it has to check for 0 itself.
        EXPECT_EQ(posted["GotTimes"], 1) << c.body;
        EXPECT_EQ(posted["GotMessage"], 1) << c.body;
    }
}

// The gift must be a string holding an allowed number: "2" and "3" pass, while "7", "2x" and the
// bare number 2 are rejected. A state of 0 turns m_libao1Shown on and 1 turns it off.
TEST_F(UserInfoServerTest, GiftPackConfiguration) {
    UserInfo& p = loggedIn();
    struct Case {
        std::string body;
        int gift;
        bool libao1;
    };
    const Case cases[] = {
        {R"({"statusCode":1,"config":{"gift":"2","state":0}})", 2, true},
        {R"({"statusCode":1,"config":{"gift":"3","state":1}})", 3, false},
        {R"({"statusCode":0,"config":{"gift":"2","state":0}})", -1, false},
        {R"({"statusCode":1,"config":{"gift":"7","state":0}})", -1, false},
        {R"({"statusCode":1,"config":{"gift":2,"state":0}})", -1, false},
        {R"({"statusCode":1,"config":{"gift":"2x","state":0}})", -1, false},
        {R"({"statusCode":1,"config":"x"})", -1, false},
    };
    for (const Case& c : cases) {
        // No row expects 9, so a result of -1 proves that a bad reply clears the old gift instead
        // of leaving it.
        p.m_tuijianLibaoId = 9;
        http->replyToTag("getLibaoId", Reply::ok(c.body));
        p.sendDataToServer(6);
        frames(1);
        EXPECT_EQ(p.m_tuijianLibaoId, c.gift) << c.body;
        EXPECT_EQ(p.m_libao1Shown, c.libao1) << c.body;
    }
    // Even a malformed reply posts no GotMessage here, unlike a transport failure of the same
    // request.
    EXPECT_TRUE(posted.empty() || posted["GotMessage"] == 0);
}

TEST_F(UserInfoServerTest, GiftCodeReplies) {
    UserInfo& p = loggedIn();
    const std::string good = R"({"statusCode":1,"props":[{"propId":51,"num":500},{"propId":2,"num":3}]})";
    http->replyToTag("getLiPinMa", Reply::ok(good));
    p.sendDataToServer(7, "CODE");
    frames(1);
    EXPECT_EQ(p.m_serverReply, good);
    EXPECT_EQ(posted["GetLiPinMaOK"], 1);
    EXPECT_TRUE(boxes().empty());
    // The bodies are a refusal, a negative count, a prop without a count, and props that are an
    // object instead of an array.
    for (const char* body : {R"({"statusCode":0})", R"({"statusCode":1,"props":[{"propId":1,"num":-5}]})",
                             R"({"statusCode":1,"props":[{"propId":1}]})", R"({"statusCode":1,"props":{}})"}) {
        posted.clear();
        eng::MessageBoxRecorder::clear();
        http->replyToTag("getLiPinMa", Reply::ok(body));
        p.sendDataToServer(7, "CODE");
        frames(1);
        // The good reply from before must not stay here, or a reader could take it for a new gift.
        EXPECT_EQ(p.m_serverReply, "-1") << body;
        EXPECT_EQ(posted["GetLiPinMaOK"], 0) << body;
        EXPECT_EQ(posted["GotMessage"], 1) << body;
        EXPECT_EQ(boxes(), std::vector<std::string>{"礼品码错误！！"}) << body;
    }
}

TEST_F(UserInfoServerTest, PurchaseLogEncodesEveryValue) {
    UserInfo& p = loggedIn();
    // Spaces, &, = and # would each split or cut the query if sent as they are; here "  3&x=1#"
    // becomes "%20%203%26x%3D1%23".
    p.m_payOrderNo = "1700_1_  3&x=1#";
    // The date already holds an encoded space. It must arrive as %20, not as %2520, while the
    // colons still become %3A.
    p.m_payDate = "2024-3-7%2009:05:01";
    p.m_payMoney = 6;
    p.m_payCoin = 60;
    p.m_channel = "ch 1";
    p.sendChongzhiPhoto();
    ASSERT_EQ(http->sent().size(), 1u);
    const eng::HttpTransfer& t = http->sent()[0];
    EXPECT_EQ(t.method, eng::HttpMethod::Get);
    EXPECT_EQ(t.tag, "sendChongzhiPhoto");
    const std::string prefix = UserInfo::getServerAddress() + "/SingleGameServer_and/logInfo?type=4&payno=";
    ASSERT_EQ(t.url.substr(0, prefix.size()), prefix);
    EXPECT_NE(t.url.find("payno=1700_1_%20%203%26x%3D1%23&paydate=2024-3-7%2009%3A05%3A01&"), std::string::npos);
    // Amounts are written with six decimals, and fields without a value are sent empty instead of
    // being left out.
    EXPECT_NE(t.url.find("&uid=&role_id=77&pay_money=6.000000&add_coin=60.000000&level=&imei="), std::string::npos);
    EXPECT_NE(t.url.find("&channel=ch%201&server=&accounttime="), std::string::npos);
    EXPECT_EQ(t.url.substr(t.url.size() - 9), "&status=1");
    // No reply is scripted, so this frame delivers a failure.
    frames(1);
    EXPECT_TRUE(boxes().empty());  // its failure is silent
}

}  // namespace
