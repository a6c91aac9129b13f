/*
 * Puts the key-value store through round trips, killed writers, damaged files, lost write access
 * and failed commits, and checks both what it reads back and what it leaves on disk. The fixture
 * supplies a path in the test's data directory, a known sample to write and recognise, and a count
 * of the databases set aside. The usual course is open, write, flush or close, then open again, so
 * that the second read comes from the file and not from memory. Where a process has to die or
 * compete, the test forks, and the parent opens the store only after waiting for its children.
 */
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

// Root writes through file modes; while this lives the process obeys them like any player's would.
class ObeyFileModes {
public:
    // Without root nothing has to change and active() is true from the start. With root, the
    // capabilities leave the effective set only; they stay in the permitted set, which is what
    // lets the destructor raise them again. If either system call fails, dropped_ stays false and
    // active() tells the test so.
    ObeyFileModes() {
        if (geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Version 3 of the interface spreads the capability bits over two 32-bit words. These
        // three have numbers below 32, so they all sit in the first.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~ObeyFileModes() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    bool active() const { return geteuid() != 0 || dropped_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KeyValueStoreTest : public testing_support::EngineTest {
protected:
    std::string dbPath() const { return dataDir + "/profile.sqlite"; }

    // Names that also contain -wal are left out, so a database set aside together with its journal
    // counts once.
    int damagedCopies() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dataDir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                e.path().filename().string().find("-wal") == std::string::npos)
                ++n;
        return n;
    }

    std::string damagedCopyPath() const {
        for (auto& e : fs::directory_iterator(dataDir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos &&
                e.path().filename().string().find("-wal") == std::string::npos)
                return e.path().string();
        return {};
    }

    // The many rows are there to make the file several pages long, which the damage test needs.
    // Key number i holds i * 7, so level3 is 21, the value holdsSample() looks for.
    void writeSample(KeyValueStore* s) {
        for (int i = 0; i < 2000; ++i) s->setIntegerForKey("level" + std::to_string(i), i * 7);
        s->setStringForKey("nickname", "player_1");
        s->flush();
    }

    // A store written by this code and closed cleanly.
    void writeSampleFile() {
        writeSample(KeyValueStore::openAt(dbPath()));
        KeyValueStore::close();
    }

    bool holdsSample(KeyValueStore* s) {
        return s->getIntegerForKey("level3", -1) == 21 && s->getStringForKey("nickname", "") == "player_1";
    }

    void clearDataDir() {
        KeyValueStore::close();
        // The store is closed first so that it does not keep using files removed here. The log is
        // emptied as well, or logged() could match a line from an earlier round.
        for (auto& e : fs::directory_iterator(dataDir)) fs::remove_all(e.path());
        logLines.clear();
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
    // An empty string is a stored value, not a missing key: read back with the default "x" it must
    // give "".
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
    // 10.7 would become true if it were converted, so false can only be the default.
    EXPECT_FALSE(s->getBoolForKey("coins", false));
    // Writing another type replaces the value and its type.
    s->setIntegerForKey("coins", 9);
    EXPECT_EQ(s->getIntegerForKey("coins", -1), 9);
}

TEST_F(KeyValueStoreTest, KeysAreDataNotSql) {
    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    s->setIntegerForKey("safe", 1);
    // Pasted into a statement, the quote would end the literal and the rest would drop the table.
    // The key "x" is read below because it is what would remain if the key were cut at the quote.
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
        // The child leaves through _exit() so that it does not run exit handlers or destructors
        // copied from the test process.
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        for (int i = 0; i < 600; ++i) sleep(1);  // killed long before this ends
        _exit(3);
    }
    // With the parent's copy of the write end closed, a child that dies early shows up as end of
    // file: poll() returns at once and read() gives 0, instead of a 20 s wait.
    close(ready[1]);
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 20000), 1) << "writer never reported its flush";
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so the writer gets no chance to tidy up, and the values read below
    // are there only because flush() had put them on disk.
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
        // Unlike _exit(), std::exit() runs exit handlers and static destructors. The write has to
        // be committed on that path, as the child neither flushes nor closes the store.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(KeyValueStore::openAt(dbPath())->getIntegerForKey("noFlush", 0), 7);
}

TEST_F(KeyValueStoreTest, AnEmptyFileReadsDefaultsAndTakesWrites) {
    { std::ofstream(dbPath(), std::ios::binary); }
    // SQLite takes a file of zero bytes as an empty database, so this must not count as damage.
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
    // notADir is a regular file, so nothing can be created below it, whatever rights the process
    // has, root included.
    KeyValueStore* s = KeyValueStore::openAt(dataDir + "/notADir/profile.sqlite");
    EXPECT_TRUE(logged("keeping values in memory only"));
    s->setIntegerForKey("level", 4);
    s->flush();
    EXPECT_EQ(s->getIntegerForKey("level", 0), 4);
    EXPECT_EQ(damagedCopies(), 0);
}

TEST_F(KeyValueStoreTest, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    auto scribble = [](const std::string& path, long offset, long length) {
        // Opened for reading as well as writing because output mode alone would truncate the file.
        // The bytes follow a fixed pattern (11, 48, 85 and so on), so each run does the same
        // damage.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(offset);
        for (long i = 0; i < length; ++i) f.put(static_cast<char>((i * 37 + 11) & 0xff));
    };
    struct Damage {
        const char* name;
        bool fromSample;  // damage a store written by this code, else write a file from scratch
        std::function<void(const std::string&)> apply;
    };
    // The cases fail at different depths. Overwriting 12288 bytes from offset 4096 leaves the
    // header intact, so the damage lies further in. The last case is a well-formed database that
    // even has a table named kv, so neither sound pages nor that name is enough for a file to be
    // accepted.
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
            // The page damage ends at 4096 + 12288 = 16384, so the file must be longer than that
            // for all of it to fall on existing data.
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
    // After the path changes the store is fetched again and the pointer s is no longer used. level
    // reads 0 in the new directory, so the two stores share nothing, and 12 again once the path is
    // back.
    eng::FileUtils::getInstance()->setWritablePath(other);
    EXPECT_EQ(KeyValueStore::getInstance()->path(), other + "/" + KeyValueStore::kFileName);
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("level", 0), 0);

    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("level", 0), 12);
}

TEST_F(KeyValueStoreTest, AHeaderThatForbidsWritingIsSetAsideAndItsValuesCarriedOver) {
    // Bytes 18 and 19 of an SQLite header are the write and read format versions; 1 means rollback
    // journal and 2 means WAL. A higher write version still lets SQLite read the file, so its
    // values can be carried over. A higher read version shuts the file altogether, so the values
    // are lost to the new store.
    const struct {
        const char* name;
        std::vector<std::pair<long, char>> bytes;  // offset, new value
        bool setAside, valuesKept;
    } cases[] = {
        {"write version from the future", {{18, 3}}, true, true},
        {"read version from the future", {{19, 3}}, true, false},
        {"rollback journal versions", {{18, 1}, {19, 1}}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearDataDir();
        writeSampleFile();
        {
            std::fstream f(dbPath(), std::ios::binary | std::ios::in | std::ios::out);
            for (auto [offset, value] : c.bytes) {
                f.seekp(offset);
                f.put(value);
            }
        }
        KeyValueStore* s = KeyValueStore::openAt(dbPath());
        EXPECT_EQ(holdsSample(s), c.valuesKept);
        EXPECT_EQ(damagedCopies(), c.setAside ? 1 : 0);
        EXPECT_EQ(logged("moved to"), c.setAside);
        s->setIntegerForKey("level", 5);
        EXPECT_TRUE(s->flush());
        KeyValueStore::close();
        // Opening again proves that the carried-over values were written to the new file and were
        // not just held in memory.
        s = KeyValueStore::openAt(dbPath());
        EXPECT_EQ(s->getIntegerForKey("level", 0), 5);
        EXPECT_EQ(holdsSample(s), c.valuesKept);
    }
}

TEST_F(KeyValueStoreTest, ARefusedDatabaseIsSetAsideByteForByte) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    // Taken after sqlite3_close(), when the database is complete on disk, so a later difference
    // could only come from the store opening it.
    const std::string before = readBytes(dbPath());

    KeyValueStore::openAt(dbPath())->setIntegerForKey("level", 2);
    EXPECT_TRUE(logged("not a key-value store"));
    ASSERT_EQ(damagedCopies(), 1);
    EXPECT_EQ(readBytes(damagedCopyPath()), before);
}

TEST_F(KeyValueStoreTest, TwoCopiesStartedTogetherNeverSetTheHealthyFileAside) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        clearDataDir();
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                char c;
                // Each child blocks here until the parent writes two bytes, one for each, so that
                // both open the missing file at nearly the same moment. The timing varies, hence
                // the repeated rounds.
                if (read(go[0], &c, 1) != 1) _exit(9);
                KeyValueStore* s = KeyValueStore::openAt(dbPath());
                s->setIntegerForKey("copy" + std::to_string(i), 1);
                const bool saved = s->flush() && s->persistent();
                KeyValueStore::close();
                _exit(saved ? 0 : 1);
            }
        }
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        close(go[0]);
        close(go[1]);
        std::vector<std::string> savedKeys;
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
            ASSERT_TRUE(WIFEXITED(status));
            // Exit status 0 says the key reached the file and 1 that this copy could not save it.
            // One copy may lose out to the other, but not both; 9, a failed start signal, is not
            // accepted.
            ASSERT_LE(WEXITSTATUS(status), 1);
            if (WEXITSTATUS(status) == 0) savedKeys.push_back("copy" + std::to_string(i));
        }
        EXPECT_FALSE(savedKeys.empty());
        EXPECT_EQ(damagedCopies(), 0);
        KeyValueStore* s = KeyValueStore::openAt(dbPath());
        for (const std::string& key : savedKeys) EXPECT_EQ(s->getIntegerForKey(key, 0), 1) << key;
    }
}

TEST_F(KeyValueStoreTest, AFileThatCannotBeWrittenKeepsItsValuesAndTheSessionsInMemory) {
    // Each lock() takes away one thing a write needs: permission on the file, the -shm index that
    // WAL mode keeps beside it, or permission to create files in the directory.
    const struct {
        const char* name;
        std::function<void()> lock, unlock;
    } cases[] = {
        {"read-only file", [&] { fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::group_read); },
         [&] { fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::owner_write); }},
        {"shared-memory index replaced by a directory", [&] { fs::create_directory(dbPath() + "-shm"); },
         [&] { fs::remove(dbPath() + "-shm"); }},
        {"read-only directory", [&] { fs::permissions(dataDir, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { fs::permissions(dataDir, fs::perms::owner_all); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearDataDir();
        writeSampleFile();
        const std::string before = readBytes(dbPath());
        {
            ObeyFileModes obey;
            // Asserted before lock(), so that leaving the test here leaves no permissions changed.
            ASSERT_TRUE(obey.active());
            c.lock();
            KeyValueStore* s = KeyValueStore::openAt(dbPath());
            EXPECT_TRUE(holdsSample(s));
            EXPECT_FALSE(s->persistent());
            EXPECT_TRUE(logged("keeping values in memory only"));
            s->setIntegerForKey("level3", 99);
            EXPECT_FALSE(s->flush());
            EXPECT_EQ(s->getIntegerForKey("level3", 0), 99);
            // Closed while the lock still holds, so that close() gets no chance to write level3 =
            // 99; the byte comparison below relies on it. unlock() follows because clearDataDir()
            // must be able to delete the files in the next round.
            KeyValueStore::close();
            c.unlock();
        }
        EXPECT_EQ(damagedCopies(), 0);
        EXPECT_EQ(readBytes(dbPath()), before);
    }
}

TEST_F(KeyValueStoreTest, AFailedCommitKeepsTheValuesAndSavesThemAtTheNextFlush) {
    writeSampleFile();
    KeyValueStore* s = KeyValueStore::openAt(dbPath());
    ASSERT_TRUE(s->persistent());
    // No file may grow past its present size: the journal cannot take the commit, as on a full disk.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error that the store can handle.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    full.rlim_cur = fs::file_size(dbPath());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const std::string big(200000, 'z');
    s->setStringForKey("record", big);
    s->setIntegerForKey("level3", 77);
    // The results are kept and checked once the limit is lifted, since it covers the whole
    // process, including test output that goes to a file.
    const bool firstFlush = s->flush();
    const bool secondFlush = s->flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(firstFlush);
    EXPECT_FALSE(secondFlush);
    EXPECT_EQ(s->getStringForKey("record", ""), big);
    EXPECT_EQ(s->getIntegerForKey("level3", 0), 77);
    int complaints = 0;
    for (const std::string& line : logLines) complaints += line.find("stay in memory") != std::string::npos;
    EXPECT_EQ(complaints, 1) << "said once, not at every flush";

    // No setter has run since the failed flushes, so this one must save the values the store kept
    // by itself.
    EXPECT_TRUE(s->flush());
    KeyValueStore::close();
    s = KeyValueStore::openAt(dbPath());
    EXPECT_EQ(s->getStringForKey("record", ""), big);
    EXPECT_EQ(s->getIntegerForKey("level3", 0), 77);
    EXPECT_EQ(damagedCopies(), 0);
}

}  // namespace
