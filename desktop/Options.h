#pragma once
// Command-line flags of the desktop program.
#include <optional>
#include <string>

struct Options {
    std::optional<int> level;           // --level N: straight into that battle
    std::string mode = "story";         // --mode story|endless|counter
    bool autoplay = false;              // --autoplay: the bot plays
    std::optional<unsigned long> seed;  // --seed N
    bool headless = false;              // --headless: no window, fixed steps
    std::string screenshot;             // --screenshot FILE: write the frame after --frames N
    int frames = -1;                    // --frames N: stop after N frames (-1: run until closed)
    std::string dataDir;                // --data-dir DIR: where the profile lives
    bool gallery = false;               // --gallery: page through every asset
    std::optional<int> editor;          // --editor N: the level editor on story level N
    int width = 480, height = 720;      // --size WxH: window size in pixels
    bool verbose = false;               // --verbose: diagnostics too, not only warnings and errors
    std::string server;                 // --server URL: the game server (default: the build's)
    bool offline = false;               // --offline: no game server; requests fail as without network
    std::string purchases = "ask";      // --purchases approve|decline|cancel|ask: the Java side's answer
    std::optional<int> buy;             // --buy N: a real-money purchase of product N once the game runs
    bool frameStats = false;            // --frame-stats: print the frame rate and drawing cost at exit
    bool wholeFrames = false;           // --whole-frames: a changed frame is drawn whole, not where it changed
    bool colourGlyphs = false;          // --colour-glyphs: switch the colour-blind bubble shapes on
    bool help = false;
    std::string error;                  // set when the flags cannot be understood
};

// To add a flag: a field above and one line in declareOptions() (Options.cpp).
Options parseOptions(int argc, const char* const* argv);
std::string optionsUsage();
