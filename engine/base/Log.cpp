/*
 * Formats printf-style messages and hands each to the installed sink, or to stderr when there is
 * none. The public functions only collect their arguments for emit, which formats first and then
 * holds the lock while it writes. setLogSink takes the same lock, so a sink is not swapped in the
 * middle of another thread's message.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
LogSink& sink() {
    static auto* s = new LogSink();  // usable during static teardown
    return *s;
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// Worker threads (HTTP) log too; a sink may log in turn, hence recursive.
std::recursive_mutex& lock() {
    static auto* m = new std::recursive_mutex();
    return *m;
}

std::atomic<int> g_stderrLeast{static_cast<int>(LogLevel::Info)};

void emit(LogLevel level, const char* fmt, va_list args) {
    std::string line = vformat(fmt, args);
    std::lock_guard<std::recursive_mutex> guard(lock());
    // A sink receives every level; the threshold applies to stderr only.
    if (sink()) {
        sink()(level, line);
        return;
    }
    if (static_cast<int>(level) < g_stderrLeast.load()) return;
    // Indexed by LogLevel, so the order must match the enum's values.
    static const char* names[] = {"", "warning: ", "error: "};
    std::fprintf(stderr, "%s%s\n", names[static_cast<int>(level)], line.c_str());
}
}  // namespace

void setStderrLogLevel(LogLevel least) { g_stderrLeast = static_cast<int>(least); }

void log(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(LogLevel::Info, fmt, a);
    va_end(a);
}
void logWarn(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(LogLevel::Warn, fmt, a);
    va_end(a);
}
void logError(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    emit(LogLevel::Error, fmt, a);
    va_end(a);
}

LogSink setLogSink(LogSink s) {
    std::lock_guard<std::recursive_mutex> guard(lock());
    LogSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

std::string format(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    std::string s = vformat(fmt, a);
    va_end(a);
    return s;
}

}  // namespace eng
