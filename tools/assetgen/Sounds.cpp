#include "Sounds.h"

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "AssetFiles.h"

namespace gen {

namespace {

const char* kSoxHead = "sox -q -n -r 22050 -c 1 -b 16 -t wav - ";
const char* kLame = " | lame --quiet -b 64 - ";

std::string quote(const std::string& s) { return "'" + s + "'"; }

// One chain per step: a plucked or shaped chord with its own fade so the steps do not click.
std::string musicChains(const Line& l) {
    float tempo = l.getFloat("tempo", 120);
    float step = 30.f / tempo;  // eighth notes
    std::string wave = l.get("wave", "pluck");
    std::istringstream notes(l.get("notes")), bass(l.get("bass"));
    std::vector<std::string> melody, low;
    for (std::string t; notes >> t;) melody.push_back(t);
    for (std::string t; bass >> t;) low.push_back(t);
    if (melody.empty()) throw ManifestError(l.where() + ": music without notes");
    std::ostringstream o;
    char dur[32];
    std::snprintf(dur, sizeof dur, "%.3f", step);
    for (size_t i = 0; i < melody.size(); ++i) {
        std::vector<std::string> tones;
        auto add = [&](const std::string& token, const std::string& w) {
            std::stringstream parts(token);
            for (std::string n; std::getline(parts, n, '|');)
                if (n != "." && !n.empty()) tones.push_back(w + " " + n);
        };
        add(melody[i], wave);
        if (!low.empty()) add(low[i % low.size()], l.get("basswave", "triangle"));
        if (i) o << " : ";
        if (tones.empty()) {
            o << "synth " << dur << " sine 100 vol 0";
            continue;
        }
        o << "synth " << dur;
        for (auto& t : tones) o << " " << t;
        o << " remix - vol " << (l.getFloat("volume", 0.5f) / std::sqrt(static_cast<float>(tones.size()))) << " fade 0.005 " << dur << " " << step * 0.5f;
    }
    return o.str();
}

}  // namespace

std::vector<SoundJob> parseSounds(const std::vector<Line>& lines, const std::string& outDir) {
    std::vector<SoundJob> jobs;
    for (const Line& l : lines) {
        if (l.words.size() < 2 || (l.words[0] != "effect" && l.words[0] != "music"))
            throw ManifestError(l.where() + ": expected 'effect NAME.mp3 ...' or 'music NAME.mp3 ...'");
        const std::string& file = l.words[1];
        if (file.find('/') != std::string::npos || file.size() < 5 || file.substr(file.size() - 4) != ".mp3")
            throw ManifestError(l.where() + ": sound names are plain .mp3 file names");
        std::string chain;
        if (l.words[0] == "effect") {
            for (size_t i = 2; i < l.words.size(); ++i) {
                const std::string& w = l.words[i];
                // Only sox effect vocabulary: words, numbers and ':' separators, never shell syntax.
                for (char c : w)
                    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '%' || c == '+'))
                        throw ManifestError(l.where() + ": unexpected character in sox arguments");
                chain += (i > 2 ? " " : "") + w;
            }
            if (chain.empty()) throw ManifestError(l.where() + ": effect without sox arguments");
        } else {
            for (const auto& [k, v] : l.params)
                for (char c : v)
                    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '.' || c == '|' || c == '#' || c == '-'))
                        throw ManifestError(l.where() + ": unexpected character in '" + k + "'");
            chain = musicChains(l);
        }
        std::string target = outDir + "/" + file;
        jobs.push_back({l, file, std::string(kSoxHead) + chain + " 2>/dev/null" + kLame + quote(target + ".part") + " && mv " +
                                     quote(target + ".part") + " " + quote(target)});
    }
    return jobs;
}

std::vector<std::string> runSounds(const std::vector<SoundJob>& jobs, const std::string& outDir, int threads) {
    std::string cacheDir = outDir + "/.soundcache";
    ::mkdir(cacheDir.c_str(), 0755);
    std::atomic<size_t> next{0};
    std::mutex mu;
    std::vector<std::string> errors;
    auto worker = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            const SoundJob& j = jobs[i];
            std::string stamp = cacheDir + "/" + j.file + ".cmd";
            struct stat st {};
            auto cached = readTextFile(stamp);
            if (cached && *cached == j.command && ::stat((outDir + "/" + j.file).c_str(), &st) == 0 && st.st_size > 0) continue;
            if (std::system(j.command.c_str()) != 0) {
                std::lock_guard<std::mutex> lock(mu);
                errors.push_back(j.line.where() + ": sound " + j.file + " failed");
                continue;
            }
            std::ofstream(stamp, std::ios::binary) << j.command;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    return errors;
}

}  // namespace gen
