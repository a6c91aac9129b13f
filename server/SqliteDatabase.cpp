// The embedded store: one SQLite file in WAL mode, one connection, one transaction at a time.
#include <sqlite3.h>

#include <map>
#include <mutex>

#include "Database.h"

namespace server {
namespace {

class SqliteDatabase;

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    std::vector<int> slots;  // bind index of $1, $2 ... (0 when unused)
};

class SqliteTransaction : public Transaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db) : db_(db) {}
    Rows query(const std::string& sql, const std::vector<Value>& params) override;
    int64_t changes() override;

private:
    SqliteDatabase& db_;
};

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw DatabaseError("cannot open " + file + ": " + message);
        }
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_extended_result_codes(db_, 1);
        // WAL with NORMAL sync: a killed process loses no committed transaction.
        execPlain("PRAGMA journal_mode=WAL");
        execPlain("PRAGMA synchronous=NORMAL");
    }
    ~SqliteDatabase() override {
        for (auto& [sql, s] : statements_) sqlite3_finalize(s.stmt);
        sqlite3_close(db_);
    }
    Dialect dialect() const override { return Dialect::Sqlite; }

    void transact(const std::function<bool(Transaction&)>& body) override {
        std::lock_guard lock(mutex_);
        execPlain("BEGIN IMMEDIATE");
        SqliteTransaction tx(*this);
        bool commit = false;
        try {
            commit = body(tx);
        } catch (...) {
            execPlain("ROLLBACK");
            throw;
        }
        execPlain(commit ? "COMMIT" : "ROLLBACK");
    }

    Rows run(const std::string& sql, const std::vector<Value>& params) {
        Statement& s = prepared(sql);
        sqlite3_reset(s.stmt);
        sqlite3_clear_bindings(s.stmt);
        for (size_t i = 0; i < params.size() && i < s.slots.size(); ++i) {
            if (!s.slots[i]) continue;
            if (auto* n = std::get_if<int64_t>(&params[i])) sqlite3_bind_int64(s.stmt, s.slots[i], *n);
            else {
                const std::string& t = std::get<std::string>(params[i]);
                sqlite3_bind_text(s.stmt, s.slots[i], t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(s.stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(rc);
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
    int64_t changes() { return sqlite3_changes64(db_); }

private:
    Statement& prepared(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        Statement s;
        if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("cannot prepare: ") + sqlite3_errmsg(db_));
        for (int i = 1; i <= 32; ++i) s.slots.push_back(sqlite3_bind_parameter_index(s.stmt, ("$" + std::to_string(i)).c_str()));
        return statements_.emplace(sql, s).first->second;
    }
    void execPlain(const char* sql) {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
    [[noreturn]] void fail(int rc) {
        const std::string message = sqlite3_errmsg(db_);
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) throw ConstraintError(message);
        throw DatabaseError(message);
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, Statement> statements_;
};

Rows SqliteTransaction::query(const std::string& sql, const std::vector<Value>& params) { return db_.run(sql, params); }
int64_t SqliteTransaction::changes() { return db_.changes(); }

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& file) { return std::make_unique<SqliteDatabase>(file); }

}  // namespace server
