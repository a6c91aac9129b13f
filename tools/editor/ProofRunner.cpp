/*
 * Runs the simulation program once per seed on a worker thread and adds up what each game prints.
 * start() ends any earlier worker, clears the result and launches run(), which plays all the seeds
 * at full strength and then again at the human strength. Results are added under the mutex, so
 * snapshot() can copy consistent counts halfway through, while two atomics carry the running and
 * stop signals.
 */
#include "ProofRunner.h"

#include <cstdio>
#include <sstream>

namespace editor {

bool addSimulationOutcome(const std::string& output, int seed, ProofResult& r) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("result: ", 0) != 0) continue;
        int stars = 0, shots = 0;
        ++r.done;
        // The skipped set takes "s " or just " ", so both "1 star after" and "2 stars after"
        // match. It is not counted, hence 2 for the two numbers.
        if (std::sscanf(line.c_str(), "result: won with %d star%*[s ]after %d shots", &stars, &shots) == 2) {
            ++r.won;
            r.stars += stars;
            r.shotsOfWins += shots;
        } else {
            // Drops the 8 characters of "result: " and everything from " after ", so "result:
            // lost: no room after 40 shots" becomes "seed 3: lost: no room".
            const size_t after = line.find(" after ");
            r.losses.push_back("seed " + std::to_string(seed) + ": " + line.substr(8, after == std::string::npos ? std::string::npos : after - 8));
        }
        return true;
    }
    return false;
}

// Destroying a thread that is still joinable would terminate the program.
ProofRunner::~ProofRunner() { stop(); }

void ProofRunner::start(const std::string& simProgram, const std::string& dir, int level, int seeds) {
    stop();
    {
        std::lock_guard<std::mutex> lock(mu_);
        result_ = Proof();
        result_.full.seeds = result_.human.seeds = seeds;
    }
    // The paths are the build's and a directory of our own; quoted all the same.
    const std::string command = "'" + simProgram + "' --quiet --bot 400 --level " + std::to_string(level) +
                                " --formation '" + dir + "/" + std::to_string(level) + ".csv' --seed ";
    // Set before the thread exists, so that run() clearing it at the end cannot be overwritten
    // here.
    running_ = true;
    stopping_ = false;
    worker_ = std::thread(&ProofRunner::run, this, command, seeds);
}

void ProofRunner::stop() {
    // The flag is read between games, so the join waits for the game in progress to finish.
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    running_ = false;
}

Proof ProofRunner::snapshot() const {
    std::lock_guard<std::mutex> lock(mu_);
    return result_;
}

void ProofRunner::run(std::string command, int seeds) {
    play(command, seeds, &Proof::full);
    play(command + " --strength " + std::to_string(Proof::kHumanStrength), seeds, &Proof::human);
    running_ = false;
}

void ProofRunner::play(const std::string& command, int seeds, ProofResult Proof::*which) {
    // The seed goes last: the command ends in "--seed ".
    const size_t at = command.find(" --seed ");
    // The seed is put in the middle when options follow: "--seed " plus " --strength 0.600000"
    // becomes "--seed 7 --strength 0.600000".
    const std::string head = command.substr(0, at + 8), tail = command.substr(at + 8);
    for (int seed = 1; seed <= seeds && !stopping_; ++seed) {
        std::string output;
        if (FILE* p = popen((head + std::to_string(seed) + tail + " 2>/dev/null").c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
            pclose(p);
        }
        // Locked after the process has ended, so snapshot() never waits for a game.
        std::lock_guard<std::mutex> lock(mu_);
        ProofResult& r = result_.*which;
        if (!addSimulationOutcome(output, seed, r)) {
            ++r.done;
            r.losses.push_back("seed " + std::to_string(seed) + ": the simulation did not run");
        }
    }
}

}  // namespace editor
