#pragma once
// Free-form diagnostic lines (UTF-8). Tests may install a sink to look at what was logged.
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Info, Warn, Error };

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces where lines go (stderr by default); returns the previous sink. An empty sink restores stderr.
// A sink receives every line, whatever the stderr threshold.
LogSink setLogSink(LogSink sink);
// The least level written to stderr (Info by default). Programs for people raise it to Warn and
// lower it again for --verbose.
void setStderrLogLevel(LogLevel least);

// printf into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace eng
