#pragma once
// The saved profile: typed values by key, in one SQLite database (WAL) in the writable directory.
//
// Writes between two flushes share one transaction; flush() commits it durably, so a process
// killed after a flush keeps every value written before it. Reads never fail: a missing key, or a
// key holding another type, yields the caller's default. A damaged database file is moved aside
// (renamed with a timestamp) and a fresh one is started. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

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

    // Durable commit of everything written so far.
    void flush();

    const std::string& path() const { return path_; }
    ~KeyValueStore();

private:
    // Stored next to each value, so a read of another type can be told apart from a missing key.
    enum class Type : int { Integer = 1, Float = 2, Bool = 3, String = 4 };

    explicit KeyValueStore(std::string path);
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    enum class OpenResult { Ok, Damaged, Failed };

    void open();
    OpenResult openFile(const std::string& file);
    void closeDb();
    void moveDamagedFileAside(const std::string& why);
    // Runs after a failed SQLite call: starts afresh from a damaged file, logs the rest.
    void handleError(int rc, const char* what);

    struct Value {
        Type type = Type::Integer;
        int64_t integer = 0;  // integers and booleans
        double real = 0;
        std::string text;
    };
    // The stored value (null when missing), read through a cache: this process is the only writer.
    const Value* find(const std::string& key);
    // As find(), null (and logged) when the value is of another type.
    const Value* lookup(const std::string& key, Type wanted);
    void write(const std::string& key, Value value, bool retried = false);
    bool exec(const char* sql);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool inTransaction_ = false;
    std::unordered_map<std::string, std::optional<Value>> cache_;  // missing keys cached as empty
};

}  // namespace eng
