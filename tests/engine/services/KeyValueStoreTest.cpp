#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/platform/FileUtils.h"
#include "engine/services/KeyValueStore.h"
#include "support/EngineTest.h"

using eng::KeyValueStore;
namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public testing_support::EngineTest {
protected:
    std::string dbPath() const { return dataDir + "/profile.sqlite"; }

    int damagedCopies() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dataDir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                e.path().filename().string().find("-wal") == std::string::npos)
                ++n;
        return n;
    }

    void writeSample(KeyValueStore* s) {
        for (int i = 0; i < 2000; ++i) s->setIntegerForKey("level" + std::to_string(i), i * 7);
        s->setStringForKey("nickname", "player_1");
        s->flush();
    }
};

TEST_F(KeyValueStoreTest, EachTypeRoundTripsAndMissingKeysGiveTheDefault) {
    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    EXPECT_EQ(s->getIntegerForKey("coins", 5), 5);
    EXPECT_FLOAT_EQ(s->getFloatForKey("coins", 1.5f), 1.5f);
    EXPECT_TRUE(s->getBoolForKey("music", true));
    EXPECT_EQ(s->getStringForKey("name", "guest"), "guest");

    s->setIntegerForKey("level", -42);
    s->setFloatForKey("money", 10.5f);
    s->setBoolForKey("music", false);
    const std::string zh = "\xE4\xBD\xA0\xE5\xA5\xBD,3,4";
    s->setStringForKey("record", zh);
    s->setStringForKey("empty", "");
    s->setIntegerForKey("level", 43);  // overwrite
    EXPECT_EQ(s->getIntegerForKey("level", 0), 43);  // visible before the flush
    s->flush();

    KeyValueStore::close();
    s = KeyValueStore::openAt(dbPath());
    EXPECT_EQ(s->getIntegerForKey("level", 0), 43);
    EXPECT_FLOAT_EQ(s->getFloatForKey("money", 0), 10.5f);
    EXPECT_FALSE(s->getBoolForKey("music", true));
    EXPECT_EQ(s->getStringForKey("record", "x"), zh);
    EXPECT_EQ(s->getStringForKey("empty", "x"), "");
}

TEST_F(KeyValueStoreTest, AValueOfAnotherTypeReadsAsTheDefaultWithALogLine) {
    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    s->setFloatForKey("coins", 10.7f);
    s->setStringForKey("name", "12");
    EXPECT_EQ(s->getIntegerForKey("coins", -1), -1);
    EXPECT_TRUE(logged("\"coins\" holds a float, read as an integer"));
    EXPECT_EQ(s->getIntegerForKey("name", 3), 3);
    EXPECT_FALSE(s->getBoolForKey("coins", false));
    // Writing another type replaces the value and its type.
    s->setIntegerForKey("coins", 9);
    EXPECT_EQ(s->getIntegerForKey("coins", -1), 9);
}

TEST_F(KeyValueStoreTest, KeysAreDataNotSql) {
    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    s->setIntegerForKey("safe", 1);
    const std::string evil = "x'); DROP TABLE kv; --";
    s->setStringForKey(evil, "v");
    s->flush();
    EXPECT_EQ(s->getStringForKey(evil, ""), "v");
    EXPECT_EQ(s->getIntegerForKey("safe", 0), 1);
    EXPECT_EQ(s->getIntegerForKey("x", 7), 7);
}

TEST_F(KeyValueStoreTest, FlushedValuesSurviveAKilledWriter) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        KeyValueStore* s = KeyValueStore::openAt(dbPath());
        for (int i = 0; i < 200; ++i) s->setIntegerForKey("k" + std::to_string(i), i);
        s->setStringForKey("signIn", "1767225600");
        s->flush();
        s->setIntegerForKey("afterFlush", 1);  // still in the open transaction when the kill comes
        char ok = 'y';
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        for (int i = 0; i < 600; ++i) sleep(1);  // killed long before this ends
        _exit(3);
    }
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1) << "writer never reported its flush";
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    for (int i = 0; i < 200; ++i) ASSERT_EQ(s->getIntegerForKey("k" + std::to_string(i), -1), i);
    EXPECT_EQ(s->getStringForKey("signIn", ""), "1767225600");
    EXPECT_EQ(damagedCopies(), 0);
}

TEST_F(KeyValueStoreTest, UnflushedWritesAreKeptWhenTheProgramEndsNormally) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore::openAt(dbPath())->setIntegerForKey("noFlush", 7);
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(KeyValueStore::openAt(dbPath())->getIntegerForKey("noFlush", 0), 7);
}

TEST_F(KeyValueStoreTest, AnEmptyFileReadsDefaultsAndTakesWrites) {
    { std::ofstream(dbPath(), std::ios::binary); }
    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    EXPECT_EQ(s->getIntegerForKey("level", 1), 1);
    s->setIntegerForKey("level", 2);
    s->flush();
    KeyValueStore::close();
    EXPECT_EQ(KeyValueStore::openAt(dbPath())->getIntegerForKey("level", 1), 2);
    EXPECT_EQ(damagedCopies(), 0);
}

TEST_F(KeyValueStoreTest, AnUnusableDirectoryKeepsValuesForTheSession) {
    { std::ofstream(dataDir + "/notADir") << "x"; }
    KeyValueStore* s = KeyValueStore::openAt(dataDir + "/notADir/profile.sqlite");
    EXPECT_TRUE(logged("keeping values in memory only"));
    s->setIntegerForKey("level", 4);
    s->flush();
    EXPECT_EQ(s->getIntegerForKey("level", 0), 4);
    EXPECT_EQ(damagedCopies(), 0);
}

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    auto scribble = [](const std::string& path, long offset, long length) {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(offset);
        for (long i = 0; i < length; ++i) f.put(static_cast<char>((i * 37 + 11) & 0xff));
    };
    struct Damage {
        const char* name;
        bool fromSample;  // damage a store written by this code, else write a file from scratch
        std::function<void(const std::string&)> apply;
    };
    const Damage cases[] = {
        {"not a database at all", false,
         [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(3000, 'x'); }},
        {"header overwritten", true, [&](const std::string& p) { scribble(p, 0, 100); }},
        {"pages overwritten", true, [&](const std::string& p) { scribble(p, 4096, 4096 * 3); }},
        {"another program's database", false,
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv (key TEXT, value TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        for (auto& e : fs::directory_iterator(dataDir)) fs::remove(e.path());
        logLines.clear();
        if (d.fromSample) {
            writeSample(KeyValueStore::openAt(dbPath()));
            KeyValueStore::close();  // checkpoints the journal into the file
            ASSERT_GT(fs::file_size(dbPath()), 4096u * 4);
        }
        d.apply(dbPath());
        KeyValueStore* s = KeyValueStore::openAt(dbPath());
        EXPECT_EQ(s->getIntegerForKey("level3", -1), -1);
        EXPECT_EQ(s->getStringForKey("nickname", "guest"), "guest");
        EXPECT_TRUE(logged("starting a fresh one"));
        EXPECT_EQ(damagedCopies(), 1);
        s->setIntegerForKey("level", 5);
        s->flush();
        KeyValueStore::close();
        EXPECT_EQ(KeyValueStore::openAt(dbPath())->getIntegerForKey("level", 0), 5);
        KeyValueStore::close();
    }
}

TEST_F(KeyValueStoreTest, TheSharedStoreFollowsTheWritableDirectory) {
    KeyValueStore* s = KeyValueStore::getInstance();
    EXPECT_EQ(s->path(), dataDir + "/" + KeyValueStore::kFileName);
    s->setIntegerForKey("level", 12);  // not flushed: moving away commits it

    std::string other = dataDir + "/other";
    eng::FileUtils::getInstance()->setWritablePath(other);
    EXPECT_EQ(KeyValueStore::getInstance()->path(), other + "/" + KeyValueStore::kFileName);
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("level", 0), 0);

    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("level", 0), 12);
}

}  // namespace
