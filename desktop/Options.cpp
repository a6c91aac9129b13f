/*
 * Binds each flag to a field of an Options object and lets eng::CommandLine fill the fields in.
 * Usage text and parsing come from the same declaration, so they cannot drift apart. The bindings
 * hold references, so the Options object must outlive the CommandLine built on it. A help request
 * or a parse error comes back as a field, which the caller has to check before using the rest.
 */
#include "Options.h"

#include "engine/base/CommandLine.h"

namespace {

// "480x720": two whole numbers and nothing after them.
eng::CommandLine::Setter windowSize(Options& o) {
    // A setter returns an empty string when it took the value, otherwise the message to show; on a
    // message the options stay unchanged.
    return [&o](std::string_view v) -> std::string {
        const size_t x = v.find('x');
        const auto w = x == std::string_view::npos ? std::nullopt : eng::CommandLine::toInteger(v.substr(0, x));
        const auto h = x == std::string_view::npos ? std::nullopt : eng::CommandLine::toInteger(v.substr(x + 1));
        if (!w || !h) return "'" + std::string(v) + "' is not WxH, e.g. 480x720";
        // The range is checked on the wide integers, before the casts to int could cut a huge
        // number down to a plausible one.
        if (*w < 64 || *h < 64 || *w > 8192 || *h > 8192) return "each side from 64 to 8192 pixels";
        o.width = static_cast<int>(*w);
        o.height = static_cast<int>(*h);
        return {};
    };
}

// A game server address: http:// or https:// followed by a host.
eng::CommandLine::Setter serverUrl(Options& o) {
    return [&o](std::string_view v) -> std::string {
        const bool scheme = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
        if (!scheme || v.size() <= v.find("//") + 2) return "'" + std::string(v) + "' is not a URL such as http://127.0.0.1:8090";
        o.server = std::string(v);
        return {};
    };
}

// One line per flag; the usage text is built from these.
eng::CommandLine declareOptions(Options& o) {
    eng::CommandLine cl("bubble");
    // The upper bound (1048576) only limits the number; whether the level can be played is for
    // hostOptionsProblem() to say.
    cl.number("--level", "N", "straight into the battle of level N", o.level, 1, 1 << 20)
        .choice("--mode", "the battle's mode", o.mode, {"story", "endless", "counter"})
        .flag("--autoplay", "the bot plays", o.autoplay)
        .number("--seed", "N", "seed of the random draws", o.seed, 0, ~0ULL)
        .flag("--headless", "no window, fixed steps", o.headless)
        .number("--frames", "N", "stop after N frames", o.frames, 0, 100000000)
        .text("--screenshot", "FILE", "write the last frame as PNG", o.screenshot)
        .directory("--data-dir", "DIR", "where the profile lives (made when missing)", o.dataDir)
        .flag("--gallery", "page through every asset", o.gallery)
        .number("--editor", "N", "the level editor on story level N", o.editor, 1, 1000)
        .custom("--size", "WxH", "window size in pixels (480x720)", windowSize(o))
        .flag("--verbose", "diagnostics too, not only warnings and errors", o.verbose)
        .custom("--server", "URL", "the game server (default: the build's address)", serverUrl(o))
        .flag("--offline", "no game server: requests fail as without a network", o.offline)
        .choice("--purchases", "how the desktop Java side answers a purchase (ask: in a dialog)", o.purchases,
                {"approve", "decline", "cancel", "ask"})
        .number("--buy", "N", "a second after the start, buy product N for real money (to try --purchases)", o.buy, 1, 17)
        .flag("--frame-stats", "print frames a second, CPU and drawing cost at exit", o.frameStats)
        .flag("--whole-frames", "draw a changed frame whole, not only where it changed", o.wholeFrames)
        .flag("--colour-glyphs", "switch the colour-blind bubble shapes on (stored like the settings toggle)", o.colourGlyphs);
    return cl;
}

}  // namespace

std::string optionsUsage() {
    // Serves only as something to bind to; no field of it is read afterwards.
    Options o;
    return declareOptions(o).usage();
}

Options parseOptions(int argc, const char* const* argv) {
    Options o;
    eng::CommandLine cl = declareOptions(o);
    switch (cl.parse(argc, argv)) {
        case eng::CommandLine::Result::Help: o.help = true; break;
        case eng::CommandLine::Result::Error: o.error = cl.error(); break;
        case eng::CommandLine::Result::Run: break;
    }
    // With frames at -1 the program would run until closed, so a screenshot alone means one frame.
    // An explicit --frames 0 is kept, because only negative values count as not given.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
    return o;
}
