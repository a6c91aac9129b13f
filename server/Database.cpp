/*
 * Reads a Value as a number or as text whichever it holds, and picks the database implementation
 * from the start of the target string.
 */
#include "Database.h"

namespace server {

int64_t asInt(const Value& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    const std::string& s = std::get<std::string>(v);
    try {
        // stoll stops at the first character that does not fit, so "12ab" gives 12; text without a
        // leading number, or out of range, gives 0.
        return s.empty() ? 0 : std::stoll(s);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string asText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return std::to_string(std::get<int64_t>(v));
}

std::unique_ptr<Database> openDatabase(const std::string& target, int poolSize) {
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0)
        return openPostgres(target, poolSize);
    return openSqlite(target);
}

}  // namespace server
