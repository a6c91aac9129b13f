// The game's server client against the real bubble_server on loopback: what a player's requests do,
// and what happens when the server is gone or never answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "engine/core/Director.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Image.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"
#include "profile/UserInfo.h"
#include "protocol/Protocol.h"
#include "support/EngineTest.h"
#include "screens/BubbleRankScene.h"
#include "screens/BubbleWelcome.h"
#include "screens/FrontScreens.h"
#include "screens/ScreenTags.h"
#include "support/Screenshot.h"
#include "support/ServerProcess.h"

namespace {

using testing_support::ServerProcess;

// Runs the game's profile and HTTP client against a real server process. The fixture starts the
// server on its own database file, points UserInfo at it, and records message boxes and counts
// notifications by name. A test sends a numbered request with sendDataToServer(), calls settle()
// to run frames until no transfer is pending, and then compares the reply, the boxes and the
// counters. Other players are made over a separate HTTP connection, so they leave no trace in
// those records.
class ClientServerTest : public testing_support::EngineTest {
protected:
    // The order matters: the server must be up before its address is known, and the address must
    // be set before the profile is reset, so the login of the next profile goes to this server.
    void SetUp() override {
        EngineTest::SetUp();
        eng::HttpClient::getInstance()->setTransport(nullptr);  // real transfers
        db = dataDir + "/server.sqlite";
        server = std::make_unique<ServerProcess>(std::vector<std::string>{"--db", db, "--rate", "0"});
        ASSERT_TRUE(server->started());
        UserInfo::setServerAddress(server->url());
        UserInfo::resetShared();
        eng::MessageBoxRecorder::start();
        // The lambda copies the pointer to the name, not the loop variable, and the string literal
        // it points to lives on. The first post of a name creates its counter at zero and then
        // raises it.
        for (const char* name : {"GotMessage", "GotRanking", "GotTimes", "GetLiPinMaOK"})
            eng::NotificationCenter::getInstance()->addObserver(this, [this, name](eng::Ref*) { ++posted[name]; }, name);
    }
    // The observers hold this fixture, so they are removed before it goes. The server is stopped
    // only after the profile has been dropped, and the address and timeouts are static, so they
    // are put back for later tests.
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        eng::MessageBoxRecorder::stop();
        UserInfo::resetShared();
        UserInfo::setServerAddress(std::string(proto::kDefaultServerUrl));
        UserInfo::setServerTimeouts(10, 20);
        server.reset();
        EngineTest::TearDown();
    }
    // Steps frames until every request has been answered (a few seconds at most).
    void settle(double seconds = 5) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // At least one frame runs even when nothing is pending. Replies are handled in frames, so
        // sleeping alone would not bring the count down.
        do {
            frames(1);
            if (eng::HttpClient::getInstance()->pendingCount() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < deadline);
        // Records the failure but returns, so the test's own checks still run and show what was
        // missing.
        ADD_FAILURE() << "requests still unanswered";
    }
    // A logged-in profile.
    UserInfo& player() {
        // Asking for the shared profile starts the login, and settle() waits for its id. The
        // counters and boxes are cleared afterwards, so a test counts only what it caused itself.
        UserInfo& p = *UserInfo::shardUserInfo();
        settle();
        EXPECT_GT(p.getUserId(), 0);
        posted.clear();
        eng::MessageBoxRecorder::clear();
        return p;
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (auto& r : eng::MessageBoxRecorder::records()) texts.push_back(r.text);
        return texts;
    }
    // Another player, made straight on the server.
    int64_t otherPlayer(const std::string& name) {
        // A login with user id 0 makes the server create an account, and the new id is read from
        // the reply. The server must be running, since a failed Post has no response to read.
        httplib::Client c("127.0.0.1", server->port());
        Json::Value v;
        Json::Reader().parse(c.Post("/SingleGameServer_and/login", R"({"userId":0})", "application/json")->body, v);
        const int64_t id = v["user"]["userId"].asInt64();
        // The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
        c.Post("/SingleGameServer_and/alterUserName",
               R"({"userId":)" + std::to_string(id) + R"(,"userName":")" + name + R"("})", "application/json");
        return id;
    }

    void uploadFor(int64_t id, int board, int value) {
        httplib::Client c("127.0.0.1", server->port());
        // The key is computed from the value and the player's id by the shared protocol function,
        // so a changed value or id needs a new key.
        c.Post("/SingleGameServer_and/uploadUserAchievement",
               R"({"userId":)" + std::to_string(id) + R"(,"key":)" + std::to_string(proto::checkKey(value, id)) +
                   R"(,"gameId":5,"typeId":)" + std::to_string(board) + R"(,"achievement":)" + std::to_string(value) + "}",
               "application/json");
    }

    std::string db;
    std::unique_ptr<ServerProcess> server;
    // Asking for a name that was never posted yields 0, so a missing notification shows up as a
    // plain mismatch.
    std::map<std::string, int> posted;
};

TEST_F(ClientServerTest, FirstStartGetsAnIdAndARenameSavesOrRollsBack) {
    // player() is not used here, because it waits for the login and would hide the moment when the
    // id is still 0.
    UserInfo& p = *UserInfo::shardUserInfo();
    EXPECT_EQ(p.m_userId, 0);
    settle();
    const int id = p.getUserId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(p.getUserName(), "玩家" + std::to_string(id));
    EXPECT_TRUE(boxes().empty());

    // The old name has to be stored before the new one is set: it is what the profile returns to
    // when the server refuses.
    p.m_oldUserName = p.getUserName();
    p.setUserName("hero_1");
    p.sendDataToServer(1);
    settle();
    EXPECT_EQ(boxes(), std::vector<std::string>{"昵称已保存到服务器！"});

    otherPlayer("taken_1");
    eng::MessageBoxRecorder::clear();
    p.m_oldUserName = "hero_1";
    p.setUserName("taken_1");
    p.sendDataToServer(1);
    settle();
    EXPECT_EQ(boxes(), std::vector<std::string>{"用户名已存在，请重新修改！"});
    // The refused name is gone from the profile again, although setUserName had already stored it.
    EXPECT_EQ(p.getUserName(), "hero_1");
    // One post per rename, whether accepted or refused.
    EXPECT_EQ(posted["GotMessage"], 2);
}

TEST_F(ClientServerTest, ABetterEndlessDistanceIsUploadedThenTheRankListComes) {
    uploadFor(otherPlayer("rival"), 502, 5000);
    UserInfo& p = player();
    p.m_playModel = 12;
    // The board keeps whole numbers and the fraction is cut, not rounded: 1234.7 is listed as
    // 1234, while rounding would give 1235.
    p.setMaxDis(1234.7f);
    p.sendDataToServer(2);
    settle();
    ASSERT_EQ(posted["GotRanking"], 1);
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(p.m_serverReply, v));
    EXPECT_EQ(v["scores"][0].asInt(), 5000);
    EXPECT_EQ(v["scores"][1].asInt(), 1234);
    EXPECT_EQ(v["userName"][0].asString(), "rival");
    // The rival's 5000 stands above our 1234, so our place is 2.
    EXPECT_EQ(v["myNum"].asInt(), 2);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ClientServerTest, ServerTimeAndTheGiftPackConfigurationOfAChannel) {
    UserInfo& p = player();
    p.sendDataToServer(5);
    settle();
    EXPECT_EQ(posted["GotTimes"], 1);
    // The reply is bare text, and a present-day time in milliseconds since 1970 has 13 digits. A
    // time in seconds would have 10.
    EXPECT_EQ(p.m_serverReply.size(), 13u);
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // A minute of tolerance covers the transfer and the whole test run.
    EXPECT_NEAR(static_cast<double>(p.getTimeByServer()), static_cast<double>(now), 60000.0);

    // Writes into the same database file while the server is running, and the request below sees
    // the change without a restart.
    ASSERT_EQ(testing_support::runServerCommand(
                  {"config", "set", "--db", db, "--channel", "shopA", "--gift", "3", "--state", "1"}),
              0);
    p.m_channel = "shopA";
    p.sendDataToServer(6);
    settle();
    EXPECT_EQ(p.m_tuijianLibaoId, 3);
    EXPECT_FALSE(p.m_libao1Shown);  // state 1: gift pack 1 stays hidden
    // A channel without its own entry gets the default configuration, gift 1 and state 0, and
    // these replace the values left from shopA.
    p.m_channel = "elsewhere";
    p.sendDataToServer(6);
    settle();
    EXPECT_EQ(p.m_tuijianLibaoId, 1);
    EXPECT_TRUE(p.m_libao1Shown);  // the default channel's state 0
}

TEST_F(ClientServerTest, AGiftCodeIsGrantedOnceThenRefused) {
    ASSERT_EQ(testing_support::runServerCommand(
                  {"codes", "add", "--db", db, "--code", "SPRING", "--props", R"([{"propId":51,"num":500}])"}),
              0);
    UserInfo& p = player();
    p.sendDataToServer(7, "SPRING");
    settle();
    EXPECT_EQ(posted["GetLiPinMaOK"], 1);
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(p.m_serverReply, v));
    EXPECT_EQ(v["props"][0]["propId"].asInt(), 51);
    EXPECT_EQ(v["props"][0]["num"].asInt(), 500);
    // The second try gets "-1" and a box. GetLiPinMaOK stays at 1, while GotMessage counts both
    // answers.
    p.sendDataToServer(7, "SPRING");
    settle();
    EXPECT_EQ(posted["GetLiPinMaOK"], 1);
    EXPECT_EQ(p.m_serverReply, "-1");
    EXPECT_EQ(boxes(), std::vector<std::string>{"礼品码错误！！"});
    EXPECT_EQ(posted["GotMessage"], 2);
}

TEST_F(ClientServerTest, AStoppedOrSilentServerEndsEveryRequestWithoutACrash) {
    UserInfo& p = player();
    server->kill();
    // All three requests fail, but only the player's own shows a box. Each still posts GotMessage,
    // which makes three posts and one box.
    p.sendDataToServer(3);  // the player's
    p.sendDataToServer(5);  // background
    p.sendDataToServer(6);
    settle();
    EXPECT_EQ(posted["GotMessage"], 3);  // no waiting veil left
    EXPECT_EQ(boxes(), std::vector<std::string>{"连接服务器失败！"});

    // A server that takes the connection and never answers.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so the system picks a free one, and getsockname()
    // below reads which.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // A listening socket completes connections by itself, so the client connects although accept()
    // is never called, and then waits for a reply that doesn't come.
    ASSERT_EQ(listen(fd, 8), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    UserInfo::setServerAddress("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    // Short timeouts let the request give up well within the ten seconds of settle() below.
    UserInfo::setServerTimeouts(1, 1);
    posted.clear();
    eng::MessageBoxRecorder::clear();
    p.sendDataToServer(7, "ANY");
    settle(10);
    EXPECT_EQ(posted["GotMessage"], 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"连接服务器失败！"});
    close(fd);
}

// The ranking screen over the real server's list, drawn as a player sees it.
TEST_F(ClientServerTest, TheRankingShowsTheServersBoardInTheWindow) {
    eng::SdlHost host;
    if (!testing_support::openDesignWindow(host)) GTEST_SKIP() << "no offscreen GLES2 window here";
    const char* names[] = {"ann", "bob_2", "cy", "dora", "eli"};
    // The scores are 9000, 7500, 6000, 4500 and 3000, so our 2345 comes sixth.
    for (int i = 0; i < 5; ++i) uploadFor(otherPlayer(names[i]), 502, 9000 - i * 1500);
    UserInfo& p = player();
    p.setMaxDis(2345.f);
    director()->runWithScene(BubbleWelcome::createMainMenuScene());
    host.step(eng::Director::kFixedStep);
    director()->getRunningScene()->getChildByTag(ScreenTag::kMainMenu)->setVisible(false);
    auto* rank = static_cast<BubbleRankScene*>(screens::openRanking(ScreenTag::kMainMenu));
    ASSERT_NE(rank, nullptr);
    // Goes on for at least 60 frames even if the replies come at once, so the list has time to be
    // drawn, and stops after 600 if they never come.
    for (int i = 0; i < 600 && (eng::HttpClient::getInstance()->pendingCount() > 0 || i < 60); ++i) {
        host.step(eng::Director::kFixedStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(rank->entries().size(), 6u);
    EXPECT_EQ(rank->entries().back().name, "ann");  // the best shows last, at the top of the table
    testing_support::Frame frame;
    ASSERT_TRUE(testing_support::readFrame(host, frame));
    std::string error;
    const std::string png = std::string(BUBBLE_TEST_BINARY_DIR) + "/ranking-real-server.png";
    EXPECT_TRUE(eng::writePng(png, frame.w, frame.h, frame.rgba.data(), error)) << error;
    // The host is local to this test and would be destroyed before TearDown runs, so the scenes
    // are dropped here while the window is still open.
    director()->reset();
    host.close();
}

}  // namespace
