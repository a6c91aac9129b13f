// The embedded store: one SQLite file in WAL mode. Writes take turns on one connection; reads run
// beside them on a few reader connections, which WAL allows.
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "Database.h"

namespace server {
namespace {

// Runs the caller's function inside a SQLite transaction and hands it a Transaction to query
// through. A write takes the writer's lock and goes through Connection::run. A read picks the next
// reader in turn, locks it and runs the same way, or goes to Database::read when there are no
// readers. Within a connection, query() finds its compiled statement by SQL text, binds, steps and
// copies the rows out, so results outlive the statement. SQLite errors leave as DatabaseError or
// ConstraintError, and run() rolls back before passing one on.
constexpr int kReaders = 4;

// One connection with its prepared statements. Not thread-safe: its owner locks around it.
class Connection : public Transaction {
public:
    explicit Connection(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            // sqlite3_open_v2 can hand back a handle even when it fails, so the message is copied
            // out first and the handle is then closed.
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError("cannot open " + file + ": " + message);
        }
        sqlite3_busy_timeout(db_, 5000);
        // With extended codes sqlite3_step returns the exact constraint that failed, which fail()
        // needs to tell a duplicate key from other errors.
        sqlite3_extended_result_codes(db_, 1);
        // WAL with NORMAL sync: a killed process loses no committed transaction.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
    }
    ~Connection() override {
        for (auto& [sql, s] : statements_) sqlite3_finalize(s.stmt);
        sqlite3_close(db_);
    }

    // Parameter i fills placeholder $(i+1). Integer columns come back as int64_t, other types as
    // text, and NULL as an empty string.
    Rows query(const std::string& sql, const std::vector<Value>& params) override {
        Statement& s = prepared(sql);
        // The statement is cached, so it may hold the position and values of its last use. SQLite
        // refuses new bindings on a statement that has not been reset.
        sqlite3_reset(s.stmt);
        sqlite3_clear_bindings(s.stmt);
        for (size_t i = 0; i < params.size() && i < s.slots.size(); ++i) {
            if (!s.slots[i]) continue;
            if (auto* n = std::get_if<int64_t>(&params[i])) sqlite3_bind_int64(s.stmt, s.slots[i], *n);
            else {
                const std::string& t = std::get<std::string>(params[i]);
                // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on
                // how long params lives.
                sqlite3_bind_text(s.stmt, s.slots[i], t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(s.stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The reset frees the cached statement for its next use and keeps the step's
                // error, so fail() still reads the right message.
                sqlite3_reset(s.stmt);
                fail(rc);
            }
            Row row;
            const int n = sqlite3_column_count(s.stmt);
            for (int c = 0; c < n; ++c) {
                if (sqlite3_column_type(s.stmt, c) == SQLITE_INTEGER) row.emplace_back(sqlite3_column_int64(s.stmt, c));
                else {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
                    row.emplace_back(std::string(text ? text : ""));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(s.stmt);
        return rows;
    }
    int64_t changes() override { return sqlite3_changes64(db_); }

    void exec(const char* sql) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
    // Runs body between begin and COMMIT, or ROLLBACK when it returns false or throws.
    void run(const char* begin, const std::function<bool(Transaction&)>& body) {
        // Stays outside the try: if the transaction cannot begin, there is nothing to roll back.
        exec(begin);
        bool commit = false;
        try {
            commit = body(*this);
        } catch (...) {
            // Calls SQLite directly rather than exec(), so a failing ROLLBACK cannot replace the
            // exception being passed on.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        exec(commit ? "COMMIT" : "ROLLBACK");
    }

private:
    struct Statement {
        sqlite3_stmt* stmt = nullptr;
        std::vector<int> slots;  // bind index of $1, $2 ... (0 when unused)
    };
    // Compiles each SQL text once per connection. The reference stays valid as more statements are
    // added, because std::map does not move its nodes.
    Statement& prepared(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        Statement s;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
        // SQLite numbers named parameters by first appearance, not by the digits in the name. For
        // "SET a=$2 WHERE b=$1" slots begins 2, 1 and the rest are 0. Names past $32 are not
        // looked up.
        for (int i = 1; i <= 32; ++i) s.slots.push_back(sqlite3_bind_parameter_index(s.stmt, ("$" + std::to_string(i)).c_str()));
        return statements_.emplace(sql, s).first->second;
    }
    [[noreturn]] void fail(int rc) {
        const std::string message = sqlite3_errmsg(db_);
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) throw ConstraintError(message);
        throw DatabaseError(message);
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, Statement> statements_;
};

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& file) : writer_(file) {
        // An in-memory database is private to its connection: everything goes through the writer.
        const bool shared = !file.empty() && file != ":memory:" && file.rfind("file:", 0) != 0;
        for (int i = 0; shared && i < kReaders; ++i) readers_.push_back(std::make_unique<Reader>(file));
    }
    Dialect dialect() const override { return Dialect::Sqlite; }

    // The body must work through the Transaction it is given: calling transact() again inside it
    // would lock the same non-recursive mutex twice. IMMEDIATE takes SQLite's write lock at the
    // start, not at the first write.
    void transact(const std::function<bool(Transaction&)>& body) override {
        std::lock_guard lock(writerMutex_);
        writer_.run("BEGIN IMMEDIATE", body);
    }
    void read(const std::function<void(Transaction&)>& body) override {
        if (readers_.empty()) return Database::read(body);
        // Successive calls use readers 0, 1, 2, 3, then 0 again. A call waits for the reader it
        // drew, even if another is idle.
        Reader& r = *readers_[next_++ % readers_.size()];
        std::lock_guard lock(r.mutex);
        r.connection.run("BEGIN", [&](Transaction& tx) {
            body(tx);
            return true;
        });
    }

private:
    // Held by pointer in readers_, since a mutex cannot be moved when the vector grows.
    struct Reader {
        explicit Reader(const std::string& file) : connection(file) {}
        Connection connection;
        std::mutex mutex;
    };
    Connection writer_;
    std::mutex writerMutex_;
    std::vector<std::unique_ptr<Reader>> readers_;
    std::atomic<unsigned> next_{0};
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& file) { return std::make_unique<SqliteDatabase>(file); }

}  // namespace server
