#include "engine/services/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

struct Shared {
    std::unique_ptr<KeyValueStore> store;
    std::string writableDir;  // the writable directory the store was opened under
};

Shared& shared() {
    static Shared s;
    // Commits what was written when the program ends normally.
    static const bool closesAtExit = std::atexit(&KeyValueStore::close) == 0;
    (void)closesAtExit;
    return s;
}

const char* const kCreateTable = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Runs a statement that answers one text per row; returns the rows, or the error code in *rc.
std::vector<std::string> textRows(sqlite3* db, const char* sql, int* rc) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (*rc != SQLITE_OK) return rows;
    while ((*rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        rows.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(stmt);
    if (*rc == SQLITE_DONE) *rc = SQLITE_OK;
    return rows;
}

// Failures that come from the machine (permissions, disk, locks) rather than from the file's bytes.
bool isEnvironment(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN: case SQLITE_PERM: case SQLITE_READONLY: case SQLITE_IOERR: case SQLITE_FULL:
        case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_NOMEM: case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

const char* typeName(int type) {
    switch (type) {
        case 1: return "an integer";
        case 2: return "a float";
        case 3: return "a boolean";
        case 4: return "a string";
        default: return "an unknown value";
    }
}

std::string timestamp() {
    LocalTime t = Clock::get().localTime(Clock::get().now());
    return format("%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    Shared& s = shared();
    std::string dir = FileUtils::getInstance()->getWritablePath();
    if (!s.store || s.writableDir != dir) {
        s.store.reset();
        s.store.reset(new KeyValueStore(dir + kFileName));
        s.writableDir = dir;
    }
    return s.store.get();
}

KeyValueStore* KeyValueStore::openAt(const std::string& path) {
    Shared& s = shared();
    s.store.reset();
    s.store.reset(new KeyValueStore(path));
    s.writableDir = FileUtils::getInstance()->getWritablePath();
    return s.store.get();
}

void KeyValueStore::close() { shared().store.reset(); }

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { open(); }

KeyValueStore::~KeyValueStore() {
    flush();
    closeDb();
}

void KeyValueStore::open() {
    OpenResult r = openFile(path_);
    if (r == OpenResult::Damaged) {
        moveDamagedFileAside("cannot be read");
        r = openFile(path_);
    }
    if (r != OpenResult::Ok) {
        // The profile cannot be kept on disk; the game still runs, remembering values for this session.
        logError("KeyValueStore: cannot open %s; keeping values in memory only", path_.c_str());
        openFile(":memory:");
    }
}

KeyValueStore::OpenResult KeyValueStore::openFile(const std::string& file) {
    closeDb();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, const char* what, const char* detail = nullptr) {
        if (!detail) detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        logError("KeyValueStore: %s (%s): %s", what, file.c_str(), detail);
        closeDb();
        // Past the machine's own failures, a file we cannot set up is one we cannot use: start afresh.
        return isEnvironment(code) ? OpenResult::Failed : OpenResult::Damaged;
    };
    if (rc != SQLITE_OK) return fail(rc, "open failed");
    sqlite3_busy_timeout(db_, 2000);
    // WAL, and every commit synced: a flushed value is on disk before flush() returns.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"}) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "setup failed");
    }
    // Only this code writes the file, so it holds our one table (and its key index) or nothing.
    // Anything else - other tables, triggers, a changed schema - is not a store we can trust.
    std::vector<std::string> schema =
        textRows(db_, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY name", &rc);
    if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
    if (schema.empty()) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    } else if (schema != std::vector<std::string>{std::string("table kv ") + kCreateTable, "index sqlite_autoindex_kv_1 "}) {
        return fail(SQLITE_NOTADB, "not a key-value store", schema.front().c_str());
    }
    // A file whose header is intact can still hold damaged pages or indexes; find out now, not mid-game.
    std::vector<std::string> verdict = textRows(db_, "PRAGMA integrity_check", &rc);
    if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
    if (verdict != std::vector<std::string>{"ok"})
        return fail(SQLITE_CORRUPT, "integrity check failed", verdict.empty() ? "" : verdict.front().c_str());

    rc = sqlite3_prepare_v2(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, &select_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare failed");
    return OpenResult::Ok;
}

void KeyValueStore::closeDb() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    cache_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inTransaction_ = false;
}

void KeyValueStore::moveDamagedFileAside(const std::string& why) {
    closeDb();
    std::string aside = path_ + ".damaged-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + timestamp() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        logError("KeyValueStore: damaged database %s (%s) cannot be moved aside: %s; removing it", path_.c_str(),
                 why.c_str(), ec.message().c_str());
        fs::remove(path_, ec);
    } else {
        logError("KeyValueStore: damaged database %s (%s) moved to %s; starting a fresh one", path_.c_str(),
                 why.c_str(), aside.c_str());
    }
    // The journal belongs to the damaged file; keep it with the file, and drop the shared-memory index.
    if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", aside + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
}

void KeyValueStore::handleError(int rc, const char* what) {
    if (isDamage(rc)) {
        logError("KeyValueStore: %s: %s", what, sqlite3_errstr(rc));
        moveDamagedFileAside(what);
        open();
        return;
    }
    logError("KeyValueStore: %s: %s", what, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
}

bool KeyValueStore::exec(const char* sql) {
    if (!db_) return false;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        handleError(rc, sql);
        return false;
    }
    return true;
}

const KeyValueStore::Value* KeyValueStore::find(const std::string& key) {
    auto cached = cache_.find(key);
    if (cached != cache_.end()) return cached->second ? &*cached->second : nullptr;
    if (!select_) return nullptr;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    std::optional<Value> found;
    if (rc == SQLITE_ROW) {
        Value v;
        v.type = static_cast<Type>(sqlite3_column_int(select_, 0));
        v.integer = sqlite3_column_int64(select_, 1);
        v.real = sqlite3_column_double(select_, 1);
        if (v.type == Type::String) {
            const unsigned char* text = sqlite3_column_text(select_, 1);
            if (text) v.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(select_, 1)));
        }
        found = std::move(v);
    }
    sqlite3_reset(select_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        handleError(rc, "read failed");
        return nullptr;
    }
    auto& slot = cache_[key] = std::move(found);
    return slot ? &*slot : nullptr;
}

const KeyValueStore::Value* KeyValueStore::lookup(const std::string& key, Type wanted) {
    const Value* v = find(key);
    if (v && v->type != wanted) {
        logWarn("KeyValueStore: \"%s\" holds %s, read as %s: using the default", key.c_str(),
                typeName(static_cast<int>(v->type)), typeName(static_cast<int>(wanted)));
        return nullptr;
    }
    return v;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    const Value* v = lookup(key, Type::Integer);
    return v ? static_cast<int>(v->integer) : defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) {
    const Value* v = lookup(key, Type::Float);
    return v ? static_cast<float>(v->real) : defaultValue;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) {
    const Value* v = lookup(key, Type::Bool);
    return v ? v->integer != 0 : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Value* v = lookup(key, Type::String);
    return v ? v->text : defaultValue;
}

void KeyValueStore::write(const std::string& key, Value value, bool retried) {
    if (!upsert_) return;
    if (!inTransaction_) {
        // Writes until the next flush share one transaction: one sync per flush, not per value.
        if (!exec("BEGIN")) return;
        inTransaction_ = true;
    }
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
    switch (value.type) {
        case Type::Float: sqlite3_bind_double(upsert_, 3, value.real); break;
        case Type::String:
            sqlite3_bind_text(upsert_, 3, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
            break;
        default: sqlite3_bind_int64(upsert_, 3, value.integer); break;
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc == SQLITE_DONE) {
        cache_[key] = std::move(value);
        return;
    }
    cache_.erase(key);
    handleError(rc, "write failed");
    // After a damaged file was replaced, the value goes into the fresh one.
    if (isDamage(rc) && !retried) write(key, std::move(value), true);
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    Value v;
    v.type = Type::Integer;
    v.integer = value;
    write(key, std::move(v));
}

void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    Value v;
    v.type = Type::Float;
    v.real = value;
    write(key, std::move(v));
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    Value v;
    v.type = Type::Bool;
    v.integer = value ? 1 : 0;
    write(key, std::move(v));
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    Value v;
    v.type = Type::String;
    v.text = value;
    write(key, std::move(v));
}

void KeyValueStore::flush() {
    if (!db_ || !inTransaction_) return;
    if (exec("COMMIT")) {
        inTransaction_ = false;
        return;
    }
    // A failed commit may leave the transaction open (retried at the next flush) or rolled back;
    // then reads go back to what the file holds.
    inTransaction_ = db_ && !sqlite3_get_autocommit(db_);
    if (!inTransaction_) cache_.clear();
}

}  // namespace eng
