#pragma once
// The SQL the game store runs, behind one small interface with two implementations: an SQLite file
// (one process) and PostgreSQL (a pool of connections, any number of processes). Statements are
// written once, with $1, $2 ... placeholders, and every value travels as a bound parameter.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

// A bound parameter or a column value. SQL NULL reads as an empty string.
using Value = std::variant<int64_t, std::string>;
using Row = std::vector<Value>;
using Rows = std::vector<Row>;

int64_t asInt(const Value& v);
std::string asText(const Value& v);

// A unique or primary-key constraint refused the statement.
struct ConstraintError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The store cannot be reached or refused the statement for another reason.
struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Transaction {
public:
    virtual ~Transaction() = default;
    virtual Rows query(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    // Rows changed by the last statement.
    virtual int64_t changes() = 0;
};

enum class Dialect { Sqlite, Postgres };

class Database {
public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    // Runs body in one transaction and commits when it returns true; rolls back when it returns false
    // or throws (the exception goes on). Transactions that lost a race with another one (a deadlock,
    // a serialization failure, a busy file) are run again a few times.
    virtual void transact(const std::function<bool(Transaction&)>& body) = 0;
    // A transaction that only reads; on SQLite it may run beside others on a reader connection.
    virtual void read(const std::function<void(Transaction&)>& body) {
        transact([&](Transaction& tx) {
            body(tx);
            return true;
        });
    }
};

// "postgresql://..." or "postgres://..." opens PostgreSQL with `poolSize` connections; anything else
// is an SQLite file name (made when missing).
std::unique_ptr<Database> openDatabase(const std::string& target, int poolSize = 8);
std::unique_ptr<Database> openSqlite(const std::string& file);
std::unique_ptr<Database> openPostgres(const std::string& url, int poolSize);

}  // namespace server
