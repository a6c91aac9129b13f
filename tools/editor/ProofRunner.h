#pragma once
// Proves a saved draft by letting the bot play it over many seeds, each game in a simulation
// process of its own (the battle code keeps process-wide state, so the window's game and the proof
// never share it), from a worker thread so the window stays responsive.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace editor {

struct ProofResult {
    int seeds = 0, done = 0, won = 0;
    int stars = 0, shotsOfWins = 0;  // sums over the won games
    std::vector<std::string> losses;  // "seed 3: lost: the board reached the end line"
    double winRate() const { return done ? double(won) / done : 0; }
    double meanStars() const { return won ? double(stars) / won : 0; }
    double meanShots() const { return won ? double(shotsOfWins) / won : 0; }
};

// The outcome line of one simulation ("result: won with 2 stars after 31 shots, score 9000") added
// to the result; false when the text holds no such line.
bool addSimulationOutcome(const std::string& output, int seed, ProofResult& result);

// Both bots' results: the full-strength bot (can the level be won at all?) and the human-like one
// (how hard is it for a player?).
struct Proof {
    ProofResult full, human;
    static constexpr double kHumanStrength = 0.6;
};

class ProofRunner {
public:
    ~ProofRunner();
    // Plays level `level` from the formation and table saved in dir, seeds 1..seeds, first with the
    // full-strength bot, then with the human-like one, with the simulation program at simProgram. A
    // proof already running is stopped first.
    void start(const std::string& simProgram, const std::string& dir, int level, int seeds);
    void stop();
    bool running() const { return running_; }
    Proof snapshot() const;

private:
    void run(std::string command, int seeds);
    void play(const std::string& command, int seeds, ProofResult Proof::*which);

    std::thread worker_;
    std::atomic<bool> running_{false}, stopping_{false};
    mutable std::mutex mu_;
    Proof result_;
};

}  // namespace editor
