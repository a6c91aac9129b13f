#pragma once
// The saved profile: typed values by key, in one SQLite database (WAL) in the writable directory.
//
// Every value lives in memory for the session; flush() writes the ones changed since the last
// successful flush in one durable transaction, so a process killed after a flush keeps every value
// written before it, and a flush that fails (a full disk, a file that went away) keeps them to try
// again at the next one. One process owns a database at a time (a lock file next to it, held for the
// session); a second copy reads the values and keeps its own changes in memory. A file that cannot
// be used is set aside untouched (renamed with a timestamp) and a fresh one started, carrying over
// the values that could still be read. Reads never fail: a missing key, or a key holding another
// type, yields the caller's default. Main thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "UserDefault.sqlite";

    // The store in FileUtils' writable directory. When the writable directory changes (each test
    // has its own), the store follows it: pending writes are committed and the new file is opened.
    static KeyValueStore* getInstance();
    // Points the shared store at a database file of its own choosing (tests); it stays there until
    // the writable directory changes or openAt is called again.
    static KeyValueStore* openAt(const std::string& path);
    // Commits and closes the shared store; the next getInstance() opens it again.
    static void close();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.f);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Durable commit of everything written so far. False when the values are only in memory: the
    // store could not be written this session, or this commit failed (retried at the next flush).
    bool flush();
    // False when this session's values cannot reach the file (another copy owns it, it cannot be
    // written): they last until the program ends.
    bool persistent() const { return db_ != nullptr; }

    const std::string& path() const { return path_; }
    ~KeyValueStore();

private:
    // Stored next to each value, so a read of another type can be told apart from a missing key.
    enum class Type : int { Integer = 1, Float = 2, Bool = 3, String = 4 };
    struct Value {
        Type type = Type::Integer;
        int64_t integer = 0;  // integers and booleans
        double real = 0;
        std::string text;
    };
    // What reading a file found.
    enum class Contents { Ours, Fresh, Unusable, Unreadable };

    explicit KeyValueStore(std::string path);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    void open();
    bool takeLock();
    // Reads every value of the file into values_ without changing the file; *why says what was wrong.
    Contents readAll(std::string* why);
    Contents readAllWith(const std::string& uri, std::string* why);
    // Opens the file for writing and proves it with a write that is rolled back. *fileAtFault is set
    // when the file's bytes are to blame (damage, a header that forbids writing), not the machine.
    bool openForWriting(bool fresh, bool* fileAtFault, std::string* why);
    bool fileAllowsWriting() const;
    void closeDb();
    void setAside(const std::string& why);
    // Writes the changed values in one transaction; SQLITE_OK when committed.
    int commitChanges(std::string* why);
    int exec(const char* sql, std::string* why);
    const Value* lookup(const std::string& key, Type wanted);
    void write(const std::string& key, Value value);

    std::string path_;
    sqlite3* db_ = nullptr;  // null: the values stay in memory for the session
    sqlite3_stmt* upsert_ = nullptr;
    int lockFd_ = -1;
    bool commitFailing_ = false;  // said once until a commit succeeds again
    std::map<std::string, Value> values_;
    std::set<std::string> changed_;  // written since the last successful commit
};

}  // namespace eng
