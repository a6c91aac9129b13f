// The desktop programs' Java sides as a person runs them: the native program's stand-in and the
// Java activity in a JVM each answer a real-money purchase (--buy) as the flag says, keep the device
// id and the analytics in the data directory, and credit a paid purchase once.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "engine/services/KeyValueStore.h"
#include "support/EngineTest.h"

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome r;
    // The sanitizer build's children report no leaks of their own: only this program is judged.
    FILE* p = popen(("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class JavaSideTest : public testing_support::EngineTest {
protected:
    // Diamonds in the profile the program left in the data directory.
    int diamonds() {
        eng::KeyValueStore::openAt(dataDir + "/" + eng::KeyValueStore::kFileName);
        const int d = static_cast<int>(eng::KeyValueStore::getInstance()->getFloatForKey("gameZuan", 0.f));
        eng::KeyValueStore::close();
        return d;
    }
    std::string flags(const std::string& purchases) {
        return " --headless --offline --buy 7 --purchases " + purchases + " --data-dir " + dataDir;
    }
    void expectOnePaidOrder(const std::string& output) {
        EXPECT_NE(output.find("purchase (--buy): credited"), std::string::npos) << output;
        const std::string analytics = readFile(dataDir + "/analytics.jsonl");
        EXPECT_NE(analytics.find("\"onChargeRequest\""), std::string::npos) << analytics;
        EXPECT_NE(analytics.find("\"zuan2\""), std::string::npos) << analytics;
        EXPECT_NE(analytics.find("\"onChargeSuccess\""), std::string::npos) << analytics;
        const std::string orders = readFile(dataDir + "/orders");
        EXPECT_NE(orders.find("_7_"), std::string::npos);
        EXPECT_EQ(orders.substr(orders.size() - 3), " 1\n") << orders;
    }
};

TEST_F(JavaSideTest, NativeStandInAnswersAsTheFlagSays) {
    // Four seconds of game time: the purchase starts after one, the answer comes one later.
    Outcome paid = run(std::string(BUBBLE_PROGRAM) + " --frames 240" + flags("approve"));
    ASSERT_EQ(paid.status, 0) << paid.output;
    expectOnePaidOrder(paid.output);
    const int afterPaid = diamonds();
    EXPECT_GT(afterPaid, 0);
    const std::string id = readFile(dataDir + "/device-id");
    EXPECT_FALSE(id.empty());

    for (const char* refusal : {"decline", "cancel", "ask"}) {  // headless, "ask" has no dialog: declined
        SCOPED_TRACE(refusal);
        Outcome r = run(std::string(BUBBLE_PROGRAM) + " --frames 240" + flags(refusal));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find("not paid, nothing credited"), std::string::npos) << r.output;
        EXPECT_EQ(diamonds(), afterPaid);
    }
    EXPECT_EQ(readFile(dataDir + "/device-id"), id);  // stable across runs
}

TEST_F(JavaSideTest, JavaActivityRunsTheGameLibraryAndAnswersFromItsOwnThread) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a JVM cannot load a sanitizer-built library first";
#elif !defined(BUBBLE_JAVA)
    GTEST_SKIP() << "built without the Java side";
#else
    const std::string java = std::string(BUBBLE_JAVA) + " -Dbubble.library=" + BUBBLE_GAME_LIBRARY +
                             " -Dbubble.answerDelayMs=200 -cp " + BUBBLE_JAR_FILE + " com.moonquail.bubble.desktop.DesktopActivity";
    // Headless frames keep the phone's pace: 150 frames are two and a half seconds.
    Outcome paid = run(java + " --frames 150" + flags("approve"));
    ASSERT_EQ(paid.status, 0) << paid.output;
    expectOnePaidOrder(paid.output);
    const int afterPaid = diamonds();
    EXPECT_GT(afterPaid, 0);

    Outcome declined = run(java + " --frames 150" + flags("decline"));
    ASSERT_EQ(declined.status, 0) << declined.output;
    EXPECT_NE(declined.output.find("not paid, nothing credited"), std::string::npos) << declined.output;
    EXPECT_EQ(diamonds(), afterPaid);

    // Drawn through the library's own window (offscreen), frame by frame from Java.
    const std::string shot = dataDir + "/java.png";
    Outcome drawn = run(java + " --headless --offline --frames 30 --screenshot " + shot + " --data-dir " + dataDir);
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_GT(readFile(shot).size(), 1000u);

    Outcome usage = run(java + " --purchases maybe");
    EXPECT_EQ(usage.status, 2) << usage.output;
#endif
}

}  // namespace
