#pragma once
// Fuzz inputs are broken on purpose, so their log lines are noise unless FUZZ_VERBOSE is set.
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace fuzzing {

inline void quietLogsOnce() {
    static const bool done = [] {
        if (!std::getenv("FUZZ_VERBOSE")) eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return true;
    }();
    (void)done;
}

}  // namespace fuzzing
