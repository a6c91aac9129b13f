// The shared store: PostgreSQL through a pool of connections. Each connection prepares a statement
// the first time it runs it. Every rule of the game store lives in its transactions, so any number
// of server processes may share one database.
#include <pqxx/pqxx>

#include <condition_variable>
#include <map>
#include <mutex>

#include "Database.h"

namespace server {
namespace {

// Counts the first run too, so a conflict on the eighth run is thrown, not retried.
constexpr int kRetries = 8;

// Prepared statements belong to the database session, so prepared must be emptied whenever conn is
// replaced.
struct Connection {
    std::unique_ptr<pqxx::connection> conn;  // null after it broke
    std::map<std::string, std::string> prepared;  // sql -> statement name
};

// work must run on the connection in c, because the statements are prepared there.
class PostgresTransaction : public Transaction {
public:
    PostgresTransaction(Connection& c, pqxx::work& work) : c_(c), work_(work) {}
    Rows query(const std::string& sql, const std::vector<Value>& params) override {
        auto it = c_.prepared.find(sql);
        if (it == c_.prepared.end()) {
            // Names run s0, s1 and so on. They stay unique because entries are only added, or all
            // cleared together with the connection.
            const std::string name = "s" + std::to_string(c_.prepared.size());
            c_.conn->prepare(name, sql);
            it = c_.prepared.emplace(sql, name).first;
        }
        // Every parameter goes as text, 42 as "42"; PostgreSQL takes its type from the statement.
        std::vector<std::string> text;
        text.reserve(params.size());
        for (const Value& v : params) text.push_back(asText(v));
        const pqxx::result r = work_.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(text));
        changes_ = r.affected_rows();
        Rows rows;
        rows.reserve(r.size());
        for (const auto& row : r) {
            Row out;
            for (const auto& field : row) {
                // Only integers become int64_t; other types stay text, such as the numeric that
                // sum() over int8 gives, which asInt can parse.
                const auto type = field.type();
                if (field.is_null()) out.emplace_back(std::string());
                else if (type == 20 || type == 21 || type == 23) out.emplace_back(field.as<int64_t>());  // int8, int2, int4
                else out.emplace_back(std::string(field.c_str()));
            }
            rows.push_back(std::move(out));
        }
        return rows;
    }
    int64_t changes() override { return changes_; }

private:
    Connection& c_;
    pqxx::work& work_;
    int64_t changes_ = 0;
};

class PostgresDatabase : public Database {
public:
    PostgresDatabase(const std::string& url, int poolSize) : url_(url) {
        // At least one slot, or transact would wait forever. All connections open here, so an
        // unreachable database fails the constructor.
        for (int i = 0; i < std::max(1, poolSize); ++i) {
            idle_.push_back(std::make_unique<Connection>());
            idle_.back()->conn = connect();
        }
    }
    Dialect dialect() const override { return Dialect::Postgres; }

    // body may run several times, so it must not leave effects outside the transaction that a
    // second run would double. A throw destroys work, which rolls back, before the handler runs.
    void transact(const std::function<bool(Transaction&)>& body) override {
        for (int attempt = 1;; ++attempt) {
            // Taken anew on each attempt, so the slot goes back between runs; declared outside the
            // try, so the handlers can set reconnect.
            Lease lease(*this);
            try {
                pqxx::work work(*lease.c->conn);
                PostgresTransaction tx(*lease.c, work);
                if (body(tx)) work.commit();
                else work.abort();
                return;
            } catch (const pqxx::unique_violation& e) {
                // Not retried: the caller gets it as its own type and can tell a duplicate from a
                // failure.
                throw ConstraintError(e.what());
            } catch (const pqxx::serialization_failure&) {
                if (attempt >= kRetries) throw DatabaseError("transaction kept conflicting");
            } catch (const pqxx::deadlock_detected&) {
                if (attempt >= kRetries) throw DatabaseError("transaction kept deadlocking");
            } catch (const pqxx::broken_connection& e) {
                lease.reconnect = true;
                // Only a break on the first attempt is retried.
                if (attempt >= 2) throw DatabaseError(std::string("database connection lost: ") + e.what());
            } catch (const pqxx::in_doubt_error& e) {
                lease.reconnect = true;
                // The commit may or may not have gone through, so running body again could apply
                // it twice.
                throw DatabaseError(e.what());
            } catch (const pqxx::sql_error& e) {
                throw DatabaseError(e.what());
            }
        }
    }

private:
    std::unique_ptr<pqxx::connection> connect() {
        try {
            return std::make_unique<pqxx::connection>(url_);
        } catch (const std::exception& e) {
            throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + e.what());
        }
    }

    // One pool slot taken for one transaction. A slot whose connection broke connects again when it
    // is next taken, so a database restart costs failed requests, not a dead pool.
    struct Lease {
        explicit Lease(PostgresDatabase& db) : db(db) {
            {
                // The lock ends with this block, so a slow connect below does not hold up the
                // other threads.
                std::unique_lock lock(db.mutex_);
                db.available_.wait(lock, [&] { return !db.idle_.empty(); });
                c = std::move(db.idle_.back());
                db.idle_.pop_back();
            }
            if (!c->conn || !c->conn->is_open()) {
                c->prepared.clear();
                try {
                    c->conn = db.connect();
                } catch (...) {
                    // The destructor does not run when the constructor throws; without this the
                    // pool would lose a slot.
                    giveBack();
                    throw;
                }
            }
        }
        ~Lease() {
            if (reconnect) {
                c->conn.reset();
                c->prepared.clear();
            }
            giveBack();
        }
        void giveBack() {
            std::lock_guard lock(db.mutex_);
            db.idle_.push_back(std::move(c));
            db.available_.notify_one();
        }
        PostgresDatabase& db;
        std::unique_ptr<Connection> c;
        bool reconnect = false;
    };

    std::string url_;
    std::mutex mutex_;
    std::condition_variable available_;
    // Free slots only; a Lease owns its slot until giveBack.
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& url, int poolSize) {
    return std::make_unique<PostgresDatabase>(url, poolSize);
}

}  // namespace server
