/*
 * Stores typed values by key in memory and saves them to an SQLite file. Getters answer from
 * values_; setters update it and note the key in changed_, and flush() writes the noted keys in
 * one transaction. Opening takes a lock file, reads and checks the whole database read-only, moves
 * an unusable file aside, and then opens it for writing with a trial write. Where a step fails for
 * good, db_ stays null and the store works in memory only. shared() holds the one open store, and
 * destroying that store flushes it.
 */
#include "engine/services/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// The one store of the process. Replacing or resetting it destroys the old store, so pointers
// handed out earlier by getInstance() or openAt() end with it.
struct Shared {
    std::unique_ptr<KeyValueStore> store;
    std::string writableDir;  // the writable directory the store was opened under
};

Shared& shared() {
    // Constructed before close() is registered with atexit. Exit work runs in reverse order, so
    // close() still finds a living object.
    static Shared s;
    // Commits what was written when the program ends normally.
    static const bool closesAtExit = std::atexit(&KeyValueStore::close) == 0;
    (void)closesAtExit;
    return s;
}

// readAllWith() compares this text with the schema kept in the file. A change here, even in
// spacing, makes existing stores count as unusable and get moved aside.
const char* const kCreateTable = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
// A key that already exists is replaced, so the last write wins.
const char* const kUpsert = "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)";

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
    // Normal completion becomes SQLITE_OK, so callers test for one value. After an error the rows
    // read so far are still returned, and the caller has to look at *rc.
    if (*rc == SQLITE_DONE) *rc = SQLITE_OK;
    return rows;
}

// Failures that come from the machine (permissions, disk, locks) rather than from the file's bytes.
bool isEnvironment(int rc) {
    // The low byte holds the primary code. An extended code such as SQLITE_IOERR_READ, 266, gives
    // 266 & 0xff = 10, which is SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN: case SQLITE_PERM: case SQLITE_READONLY: case SQLITE_IOERR: case SQLITE_FULL:
        case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_NOMEM: case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

// Narrower than "not the environment": flush() rebuilds the file only for these two codes.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Takes a plain int because the type read from a file is cast without a check; other numbers reach
// the default.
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
    // 5 March 2024, 07:08:09 gives "20240305-070809". Two calls within one second give the same
    // text, which setAside() allows for.
    return format("%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// A file name as an SQLite URI, so that options can follow it.
std::string uriFor(const std::string& path, const char* options) {
    std::string uri = "file:";
    for (char c : path) {
        // '?' would start the options, '#' would end the name, and '%' would be read as an escape:
        // "a#b" becomes "a%23b".
        if (c == '%' || c == '?' || c == '#') uri += format("%%%02X", static_cast<unsigned char>(c));
        else uri += c;
    }
    return uri + "?" + options;
}

bool openableForWriting(const fs::path& p) {
    // Really opens the file instead of judging its mode bits. Without O_CREAT, a file that does
    // not exist is not made by the test.
    int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    Shared& s = shared();
    std::string dir = FileUtils::getInstance()->getWritablePath();
    if (!s.store || s.writableDir != dir) {
        // The old store has to flush and let go of its lock before the new one is built. A single
        // reset(new ...) would construct the new store first.
        s.store.reset();
        s.store.reset(new KeyValueStore(dir + kFileName));
        s.writableDir = dir;
    }
    return s.store.get();
}

KeyValueStore* KeyValueStore::openAt(const std::string& path) {
    Shared& s = shared();
    // Needed above all when the same path is opened again: flock() treats a second open in the
    // same process as a rival, so the new store would wait and then run in memory only.
    s.store.reset();
    s.store.reset(new KeyValueStore(path));
    // Noting the current directory makes getInstance() return this store, wherever its path lies,
    // until the writable directory changes.
    s.writableDir = FileUtils::getInstance()->getWritablePath();
    return s.store.get();
}

// The next getInstance() finds no store and opens the file again.
void KeyValueStore::close() { shared().store.reset(); }

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) { open(); }

KeyValueStore::~KeyValueStore() {
    // A store in memory only has a null db_ and logs nothing here, because open() or flush() has
    // already reported it.
    if (!flush() && db_)
        logError("KeyValueStore: %zu changes could not be saved to %s before it closed", changed_.size(), path_.c_str());
    closeDb();
    // The lock goes last, so another copy gets in only after the database is closed.
    if (lockFd_ >= 0) ::close(lockFd_);
}

void KeyValueStore::open() {
    if (!takeLock()) {
        // Two copies writing one profile would undo each other's progress; the first one keeps it.
        std::string why;
        // The second copy still starts from the saved values, but db_ stays null and flush() saves
        // nothing.
        readAll(&why);
        logError("KeyValueStore: another copy of the game is using %s; this one keeps its changes in memory only",
                 path_.c_str());
        return;
    }
    std::string why;
    const Contents contents = readAll(&why);
    if (contents == Contents::Unreadable) {
        logError("KeyValueStore: cannot read %s (%s); keeping values in memory only", path_.c_str(), why.c_str());
        return;
    }
    // Nothing is carried over in this case, since readAllWith() clears values_ for an unusable
    // file.
    if (contents == Contents::Unusable) setAside(why);
    bool fileAtFault = false;
    // Anything but Ours has no table yet at this point: the file is absent, empty or just moved
    // aside.
    if (openForWriting(contents != Contents::Ours, &fileAtFault, &why)) return;
    if (fileAtFault) {
        // Whatever values could be read move into a fresh file.
        setAside(why);
        // The new file is empty, so every value counts as changed, not just those set since the
        // last save.
        for (const auto& entry : values_) changed_.insert(entry.first);
        if (openForWriting(true, &fileAtFault, &why)) {
            flush();
            return;
        }
    }
    logError("KeyValueStore: cannot write %s (%s); keeping values in memory only for this session", path_.c_str(),
             why.c_str());
}

bool KeyValueStore::takeLock() {
    // flock() belongs to the open descriptor and ends when it closes, even after a crash, so a
    // leftover .lock file blocks nobody. O_CLOEXEC keeps programs started by the game from
    // inheriting it.
    lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Without a lock file the directory cannot be written either: the store will not write.
    if (lockFd_ < 0) return true;
    // A copy that is just closing gets a moment to let go.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Ten tries 100 ms apart give the other copy about one second.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
        ::usleep(100 * 1000);
    }
    ::close(lockFd_);
    lockFd_ = -1;
    return false;
}

KeyValueStore::Contents KeyValueStore::readAll(std::string* why) {
    values_.clear();
    changed_.clear();
    std::error_code ec;
    const auto status = fs::status(path_, ec);
    // Tested before ec, because status() may set ec for a file that does not exist, and that is a
    // normal first start.
    if (status.type() == fs::file_type::not_found || (fs::is_regular_file(status) && fs::file_size(path_, ec) == 0))
        return Contents::Fresh;
    if (ec || !fs::is_regular_file(status)) {
        *why = ec ? ec.message() : "not a regular file";
        return Contents::Unreadable;
    }
    Contents c = readAllWith(uriFor(path_, "mode=ro"), why);
    // Where the journal's index cannot be made (a read-only directory), the file alone still tells
    // what was last saved at a clean close.
    if (c == Contents::Unreadable) c = readAllWith(uriFor(path_, "immutable=1"), why);
    return c;
}

KeyValueStore::Contents KeyValueStore::readAllWith(const std::string& uri, std::string* why) {
    values_.clear();
    sqlite3* db = nullptr;
    // Every exit goes through here, so the connection is closed on each path, after its message
    // has been copied. Values survive only with Contents::Ours.
    auto result = [&](int rc, Contents c, const std::string& detail) {
        *why = detail.empty() ? std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) : detail;
        // Keeps a good file from being moved aside over a passing condition: SQLITE_BUSY turns
        // Unusable into Unreadable, while SQLITE_CORRUPT stays Unusable.
        if (c == Contents::Unusable && isEnvironment(rc)) c = Contents::Unreadable;
        if (c != Contents::Ours) values_.clear();
        sqlite3_close_v2(db);
        return c;
    };
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    // SQLite can return a handle even when opening fails; result() takes its message and closes
    // it.
    if (rc != SQLITE_OK) return result(rc, Contents::Unusable, "");
    sqlite3_busy_timeout(db, 2000);
    // A file whose header is intact can still hold damaged pages or indexes, even one without a table;
    // find out now, not mid-game.
    std::vector<std::string> verdict = textRows(db, "PRAGMA integrity_check", &rc);
    if (rc != SQLITE_OK) return result(rc, Contents::Unusable, "");
    if (verdict != std::vector<std::string>{"ok"})
        return result(SQLITE_CORRUPT, Contents::Unusable, "damaged: " + (verdict.empty() ? "" : verdict.front()));
    // Only this code writes the file, so it holds our one table (and its key index) or nothing.
    // Anything else - other tables, triggers, a changed schema - is not a store we can trust.
    std::vector<std::string> schema =
        textRows(db, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY name", &rc);
    if (rc != SQLITE_OK) return result(rc, Contents::Unusable, "");
    // A valid database without a table counts as Fresh, and openForWriting() then creates the
    // table.
    if (schema.empty()) return result(SQLITE_OK, Contents::Fresh, "empty");
    // Sorted by name, "kv" comes before "sqlite_autoindex_kv_1". The index SQLite makes for the
    // primary key has no SQL text, hence the trailing space in the second entry.
    if (schema != std::vector<std::string>{std::string("table kv ") + kCreateTable, "index sqlite_autoindex_kv_1 "})
        return result(SQLITE_NOTADB, Contents::Unusable, "not a key-value store: " + schema.front());

    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) return result(rc, Contents::Unusable, "");
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(all, 0);
        if (!key) continue;
        Value v;
        v.type = static_cast<Type>(sqlite3_column_int(all, 1));
        // SQLite converts the column for both reads; the getters use only the field that fits the
        // type.
        v.integer = sqlite3_column_int64(all, 2);
        v.real = sqlite3_column_double(all, 2);
        if (v.type == Type::String) {
            const unsigned char* text = sqlite3_column_text(all, 2);
            // Taking the length from SQLite keeps zero bytes inside a text.
            if (text) v.text.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        }
        values_[std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(sqlite3_column_bytes(all, 0)))] =
            std::move(v);
    }
    sqlite3_finalize(all);
    // An error part way through discards the rows already read, so a partial set is not taken for
    // the whole store.
    if (rc != SQLITE_DONE) return result(rc, Contents::Unusable, "");
    return result(SQLITE_OK, Contents::Ours, "");
}

// On success db_ is open, upsert_ is prepared and the table exists; on failure both pointers are
// null. fresh must be true only when there is no table, because CREATE TABLE fails on an existing
// one.
bool KeyValueStore::openForWriting(bool fresh, bool* fileAtFault, std::string* why) {
    closeDb();
    *fileAtFault = false;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message and the verdict are taken before closeDb(), which also drops a transaction still
    // open.
    auto fail = [&](int code) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        // Refused writes are the file's fault only when the machine would allow them.
        *fileAtFault = (code & 0xff) == SQLITE_READONLY ? fileAllowsWriting() : !isEnvironment(code);
        closeDb();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // Opened read-only by the system (file mode, immutable, read-only mount): the machine's doing.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // fileAtFault stays false here, so open() leaves the file where it is.
        closeDb();
        *why = "the file cannot be written";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL, and every commit synced: a flushed value is on disk before flush() returns.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "BEGIN IMMEDIATE"})
        if ((rc = exec(sql, why)) != SQLITE_OK) return fail(rc);
    // Creating the table and the probe share one transaction, so a failed probe leaves no
    // half-made store behind.
    if (fresh && (rc = exec(kCreateTable, why)) != SQLITE_OK) return fail(rc);
    // The probe: one write, taken back, proves the file takes writes before the game relies on it.
    if ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK) return fail(rc);
    // The savepoint lets the trial row be undone without losing the new table. A real value under
    // the empty key comes back as well.
    if ((rc = exec("SAVEPOINT probe", why)) != SQLITE_OK) return fail(rc);
    sqlite3_bind_text(upsert_, 1, "", 0, SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(Type::Integer));
    sqlite3_bind_int(upsert_, 3, 0);
    rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) return fail(rc);
    // ROLLBACK TO undoes the row but leaves the savepoint open, RELEASE removes it, and COMMIT
    // keeps the table.
    for (const char* sql : {"ROLLBACK TO probe", "RELEASE probe", "COMMIT"})
        if ((rc = exec(sql, why)) != SQLITE_OK) return fail(rc);
    return true;
}

// Tells a read-only refusal by the machine from one caused by the file's content. It checks the
// file, its -wal and -shm companions where they exist, and the directory, in which SQLite has to
// create companions.
bool KeyValueStore::fileAllowsWriting() const {
    const fs::path file(path_);
    std::error_code ec;
    if (!openableForWriting(file)) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion(path_ + suffix);
        if (fs::exists(companion, ec) && (!fs::is_regular_file(companion, ec) || !openableForWriting(companion)))
            return false;
    }
    // A bare name such as "save.db" has no parent path, so the current directory is tested.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // AT_EACCESS asks for the effective user, whose rights also apply when files are opened.
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0;
}

void KeyValueStore::closeDb() {
    // The statement goes before its connection. Null pointers are accepted, so calling closeDb()
    // twice does no harm.
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::setAside(const std::string& why) {
    // An open connection would go on using the file under its new name. values_ is left alone, and
    // callers rely on that to refill the new file.
    closeDb();
    std::string aside = path_ + ".damaged-" + timestamp();
    std::error_code ec;
    // If the name ending in "-070809" is taken, the next tries end in "-070809-2" and "-070809-3".
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path_ + ".damaged-" + timestamp() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        logError("KeyValueStore: unusable database %s (%s) cannot be moved aside: %s; removing it", path_.c_str(),
                 why.c_str(), ec.message().c_str());
        // The path has to be free for the fresh database, so a file that cannot be renamed is
        // deleted.
        fs::remove(path_, ec);
    } else {
        logError("KeyValueStore: unusable database %s (%s) moved to %s; starting a fresh one", path_.c_str(),
                 why.c_str(), aside.c_str());
    }
    // The journal belongs to the old file; keep it with the file, and drop the shared-memory index.
    if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", aside + "-wal", ec);
    fs::remove(path_ + "-shm", ec);
}

int KeyValueStore::exec(const char* sql, std::string* why) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) *why = std::string(sql) + ": " + sqlite3_errmsg(db_);
    return rc;
}

// Saves all changed keys or none. changed_ is emptied only after COMMIT succeeds, so after a
// failure the same keys are still noted.
int KeyValueStore::commitChanges(std::string* why) {
    int rc = exec("BEGIN IMMEDIATE", why);
    for (auto key = changed_.begin(); rc == SQLITE_OK && key != changed_.end(); ++key) {
        const Value& value = values_[*key];
        sqlite3_reset(upsert_);
        // SQLITE_STATIC makes SQLite use the string without copying it, which works because
        // neither map nor set changes before the step.
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
        switch (value.type) {
            case Type::Float: sqlite3_bind_double(upsert_, 3, value.real); break;
            case Type::String:
                sqlite3_bind_text(upsert_, 3, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
                break;
            // Integers and booleans share the integer field.
            default: sqlite3_bind_int64(upsert_, 3, value.integer); break;
        }
        rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        else *why = sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
    }
    // Drops the pointers into keys and values, which may change or go away after this call.
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_OK) rc = exec("COMMIT", why);
    if (rc == SQLITE_OK) {
        changed_.clear();
        return rc;
    }
    // SQLite rolls back by itself after some errors, such as a full disk. Autocommit is off only
    // while a transaction is open, and one left open would make the next BEGIN fail.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool KeyValueStore::flush() {
    if (!db_) return false;
    if (changed_.empty()) return true;
    std::string why;
    int rc = commitChanges(&why);
    // commitChanges() keeps its keys on failure, and the loop below adds all the others, since the
    // new file starts empty.
    if (isDamage(rc)) {
        // Damaged while in use: every value is in memory, so all of them go into a fresh file.
        setAside(why);
        for (const auto& entry : values_) changed_.insert(entry.first);
        bool fileAtFault = false;
        rc = openForWriting(true, &fileAtFault, &why) ? commitChanges(&why) : SQLITE_CANTOPEN;
    }
    if (rc == SQLITE_OK) {
        if (commitFailing_) log("KeyValueStore: %s takes writes again; every change is saved", path_.c_str());
        commitFailing_ = false;
        return true;
    }
    if (!commitFailing_)
        logError("KeyValueStore: cannot save to %s (%s); the changes stay in memory and are saved at the next flush",
                 path_.c_str(), why.c_str());
    // Remembered so that a run of failing flushes logs one error, and the first success after it
    // logs one recovery.
    commitFailing_ = true;
    return false;
}

// Returns null for an unknown key and for one of another type, so an integer 1 read as a float
// gives the caller's default, not 1.0. The pointer leads into values_ and is meant for use at
// once.
const KeyValueStore::Value* KeyValueStore::lookup(const std::string& key, Type wanted) {
    auto found = values_.find(key);
    if (found == values_.end()) return nullptr;
    if (found->second.type != wanted) {
        logWarn("KeyValueStore: \"%s\" holds %s, read as %s: using the default", key.c_str(),
                typeName(static_cast<int>(found->second.type)), typeName(static_cast<int>(wanted)));
        return nullptr;
    }
    return &found->second;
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

void KeyValueStore::write(const std::string& key, Value value) {
    // Only memory changes here; the disk follows at flush() or when the store closes. Setting one
    // key five times leaves one entry in changed_ and saves just the last value.
    values_[key] = std::move(value);
    changed_.insert(key);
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
    // Widening a float to double is exact, so getFloatForKey() narrows it back to the same number.
    v.real = value;
    write(key, std::move(v));
}

void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    Value v;
    v.type = Type::Bool;
    // Kept as 1 or 0 in the integer field; getBoolForKey() takes any nonzero number as true.
    v.integer = value ? 1 : 0;
    write(key, std::move(v));
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    Value v;
    v.type = Type::String;
    v.text = value;
    write(key, std::move(v));
}

}  // namespace eng
