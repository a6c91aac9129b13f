#include "Options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool parseInt(const char* s, long& out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return *end == '\0';
}
}  // namespace

const char* optionsUsage() {
    return "usage: bubble [--level N] [--mode story|endless|counter] [--autoplay] [--seed N]\n"
           "              [--headless] [--frames N] [--screenshot FILE] [--data-dir DIR]\n"
           "              [--gallery] [--size WxH] [--verbose] [--server URL | --offline]\n";
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long n = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--gallery") o.gallery = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--server") {
            const char* v = value();
            std::string url = v ? v : "";
            if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
                o.error = "--server takes a URL such as http://127.0.0.1:8090";
            else o.server = url;
        }
        else if (a == "--level") {
            if (!parseInt(value(), n) || n < 1) o.error = "--level takes a level number from 1";
            else o.level = static_cast<int>(n);
        } else if (a == "--mode") {
            const char* v = value();
            std::string m = v ? v : "";
            if (m != "story" && m != "endless" && m != "counter") o.error = "--mode takes story, endless or counter";
            else o.mode = m;
        } else if (a == "--seed") {
            if (!parseInt(value(), n) || n < 0) o.error = "--seed takes a non-negative number";
            else o.seed = static_cast<unsigned long>(n);
        } else if (a == "--frames") {
            if (!parseInt(value(), n) || n < 0) o.error = "--frames takes a non-negative number";
            else o.frames = static_cast<int>(n);
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v) o.error = "--screenshot takes a file name";
            else o.screenshot = v;
        } else if (a == "--data-dir") {
            const char* v = value();
            if (!v) o.error = "--data-dir takes a directory";
            else o.dataDir = v;
        } else if (a == "--size") {
            const char* v = value();
            int w = 0, h = 0;
            if (!v || std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64) o.error = "--size takes WxH, e.g. 480x720";
            else { o.width = w; o.height = h; }
        } else {
            o.error = "unknown flag " + a;
        }
        if (!o.error.empty()) break;
    }
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
    return o;
}
