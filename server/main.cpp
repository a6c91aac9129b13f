// bubble_server: the game server, and the admin commands that fill its store.
//   bubble_server [--host H] [--port N] [--db FILE|postgresql://...] [--threads N] [--pool N] [--rate N] [--verbose]
//   bubble_server codes add --db X --code CODE --props JSON [--uses N] [--per-player] [--expires YYYY-MM-DD|MS]
//   bubble_server config set --db X --channel NAME --gift N [--state S]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "Api.h"
#include "GameStore.h"
#include "HttpServer.h"

namespace {

// Turns the command line into either one change to the store or a running server. main() picks the
// command from the first two words, readFlags() collects its flags into a map, and addCode(),
// setConfig() or serve() checks the values before opening the database. The exit status is 0 on
// success, 2 when fail() reports a problem along with the usage text, and 1 when an exception
// reaches main().
const char* const kUsage =
    "usage: bubble_server [--host H] [--port N] [--db FILE|postgresql://...] [--threads N] [--pool N]\n"
    "                     [--rate N] [--verbose]\n"
    "       bubble_server codes add --db X --code CODE --props JSON [--uses N] [--per-player]\n"
    "                     [--expires YYYY-MM-DD|MS]\n"
    "       bubble_server config set --db X --channel NAME --gift N [--state S]\n";

// The signal handlers are plain functions without captures, so they reach the server through this
// pointer. serve() sets it before installing them.
server::HttpServer* g_running = nullptr;

// "--name value" pairs and bare switches, each one of `known`; false on anything else.
bool readFlags(int argc, char** argv, int from, std::initializer_list<const char*> known,
               std::map<std::string, std::string>& flags) {
    // Flags that take no value. They must also be in known to be accepted, so --per-player is
    // refused by the server command.
    static const char* const switches[] = {"--per-player", "--verbose"};
    for (int i = from; i < argc; ++i) {
        const std::string a = argv[i];
        bool isKnown = false, isSwitch = false;
        for (const char* k : known) isKnown |= a == k;
        for (const char* s : switches) isSwitch |= a == s;
        if (!isKnown) return false;
        if (isSwitch) flags[a] = "1";
        else if (i + 1 < argc) flags[a] = argv[++i];
        else return false;
    }
    return true;
}

// Accepts a whole decimal number within lo..hi and leaves out untouched otherwise. "12x" fails
// because parsing stops at the x.
bool toInt(const std::string& s, int64_t& out, int64_t lo, int64_t hi) {
    // strtoll would read an empty string as 0 with nothing left over, so it has to be refused
    // here.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an older error
    // would look like a failure.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end || errno || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A list of goods the game can credit: [{"propId": int, "num": 1..1000000}, ...].
bool validProps(const std::string& text) {
    Json::CharReaderBuilder b;
    // Strict mode refuses comments, duplicate keys and text after the list.
    Json::CharReaderBuilder::strictMode(&b.settings_);
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    Json::Value v;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors) || !v.isArray()) return false;
    // isObject() comes first because looking up a key in a non-object is an error in JsonCpp. A
    // missing key reads as null and fails isInt(). An entry with "num":0 is refused; an empty list
    // passes.
    for (const Json::Value& p : v)
        if (!p.isObject() || !p["propId"].isInt() || !p["num"].isInt() || p["num"].asInt() < 1 ||
            p["num"].asInt() > 1000000)
            return false;
    return true;
}

// "YYYY-MM-DD" (midnight UTC) or epoch milliseconds.
bool toExpiry(const std::string& s, int64_t& ms) {
    int y, m, d;
    char extra;
    // The trailing %c catches leftovers: "2030-01-31" fills exactly three fields, while
    // "2030-01-31x" fills four and falls through to toInt(), which refuses it.
    if (std::sscanf(s.c_str(), "%d-%d-%d%c", &y, &m, &d, &extra) == 3) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        // timegm reads the fields as UTC, whatever the machine's time zone. "1970-01-02" gives
        // year 70, month 0, day 2, so 86400 s and 86400000 ms.
        ms = static_cast<int64_t>(timegm(&t)) * 1000;
        return m >= 1 && m <= 12 && d >= 1 && d <= 31;
    }
    return toInt(s, ms, 0, INT64_MAX);
}

// Returns the exit status, so a caller can report and leave in one statement.
int fail(const std::string& why) {
    std::fprintf(stderr, "bubble_server: %s\n%s", why.c_str(), kUsage);
    return 2;
}

int addCode(std::map<std::string, std::string>& f) {
    server::GiftCode code;
    // Indexing a missing flag yields an empty string, which the checks below refuse just like an
    // empty value.
    code.code = f["--code"];
    code.props = f["--props"];
    code.perPlayer = f.count("--per-player") > 0;
    if (code.code.empty() || code.code.size() > 64) return fail("--code takes a code of 1 to 64 bytes");
    if (!validProps(code.props)) return fail("--props takes a JSON list such as [{\"propId\":51,\"num\":500}]");
    // Without --uses or --expires the GiftCode keeps its own defaults.
    if (f.count("--uses") && !toInt(f["--uses"], code.maxUses, 1, INT32_MAX)) return fail("--uses takes a count from 1");
    if (f.count("--expires") && !toExpiry(f["--expires"], code.expiresMs)) return fail("--expires takes YYYY-MM-DD or epoch ms");
    // Opened after the checks, so a mistyped command does not touch the store.
    auto db = server::openDatabase(f.count("--db") ? f["--db"] : "bubble_server.sqlite");
    server::GameStore store(*db);
    if (!store.addCode(code)) return fail("code " + code.code + " exists already");
    std::printf("added code %s: %s, %lld use(s)%s\n", code.code.c_str(), code.props.c_str(),
                static_cast<long long>(code.maxUses), code.perPlayer ? ", once per player" : "");
    return 0;
}

int setConfig(std::map<std::string, std::string>& f) {
    int64_t gift = 0, state = 0;
    // Tests for the flag's presence, not its text, because an empty channel name is valid.
    if (!f.count("--channel")) return fail("--channel takes a channel name (\"\" for the default)");
    if (!toInt(f["--gift"], gift, 1, 4)) return fail("--gift takes a gift pack from 1 to 4");
    if (f.count("--state") && !toInt(f["--state"], state, INT32_MIN, INT32_MAX)) return fail("--state takes an integer");
    auto db = server::openDatabase(f.count("--db") ? f["--db"] : "bubble_server.sqlite");
    server::GameStore store(*db);
    // The gift number is checked as an integer but stored as text.
    store.setConfig(f["--channel"], {std::to_string(gift), state});
    std::printf("channel '%s': gift %lld, state %lld\n", f["--channel"].c_str(), static_cast<long long>(gift),
                static_cast<long long>(state));
    return 0;
}

int serve(std::map<std::string, std::string>& f) {
    server::ServerSettings s;
    int64_t n = 0;
    if (f.count("--host")) s.host = f["--host"];
    if (f.count("--port")) {
        if (!toInt(f["--port"], n, 0, 65535)) return fail("--port takes a port number");
        s.port = static_cast<int>(n);
    }
    if (f.count("--threads")) {
        if (!toInt(f["--threads"], n, 1, 1024)) return fail("--threads takes a count from 1");
        s.threads = static_cast<int>(n);
    }
    // Must follow --threads, since the pool defaults to its result: "--threads 16" alone also
    // gives a pool of 16.
    int64_t pool = s.threads;
    if (f.count("--pool") && !toInt(f["--pool"], pool, 1, 1024)) return fail("--pool takes a count from 1");
    if (f.count("--rate")) {
        if (!toInt(f["--rate"], n, 0, 1000000)) return fail("--rate takes requests a second (0: unlimited)");
        s.ratePerAddress = static_cast<double>(n);
        // The burst is twice the rate: "--rate 50" allows 100.
        s.burstPerAddress = 2.0 * n;
    }
    s.verbose = f.count("--verbose") > 0;
    const std::string target = f.count("--db") ? f["--db"] : "bubble_server.sqlite";

    // Each object is built on the one before it, and they are destroyed in reverse order, so the
    // database goes last.
    auto db = server::openDatabase(target, static_cast<int>(pool));
    server::GameStore store(*db);
    server::Api api(store);
    server::HttpServer http(api, s);
    const int port = http.bind();
    if (port < 0) return fail("cannot listen on " + s.host + ":" + std::to_string(s.port));
    // Prints the port bind() returned rather than the one asked for, which may be 0.
    std::printf("listening on %s:%d\n", s.host.c_str(), port);
    // Output to a pipe or file is buffered, so without the flush a program waiting for this line
    // might not see it while the server runs.
    std::fflush(stdout);
    g_running = &http;
    std::signal(SIGINT, [](int) { g_running->stop(); });
    std::signal(SIGTERM, [](int) { g_running->stop(); });
    http.serve();
    g_running = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // By default, writing to a connection the client has closed would kill the process. With the
    // signal ignored, the write returns an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    std::map<std::string, std::string> flags;
    try {
        // Needs both words. "codes" alone matches no command, falls through to the server's flags
        // and is refused there as unknown.
        const std::string command = argc >= 3 ? std::string(argv[1]) + " " + argv[2] : "";
        if (command == "codes add")
            return readFlags(argc, argv, 3, {"--db", "--code", "--props", "--uses", "--per-player", "--expires"}, flags)
                       ? addCode(flags)
                       : fail("codes add: unknown flag or a flag without its value");
        if (command == "config set")
            return readFlags(argc, argv, 3, {"--db", "--channel", "--gift", "--state"}, flags)
                       ? setConfig(flags)
                       : fail("config set: unknown flag or a flag without its value");
        if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (!readFlags(argc, argv, 1, {"--host", "--port", "--db", "--threads", "--pool", "--rate", "--verbose"}, flags))
            return fail("unknown flag or a flag without its value");
        return serve(flags);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bubble_server: %s\n", e.what());
        return 1;
    }
}
