/*
 * Turns sound lines into MP3 files in two stages. parseSounds validates every line up front and
 * reduces it to a SoundJob whose command text identifies the sound; runSounds then shares the jobs
 * among threads. An effect is rendered by sox, read back and normalised, while music is composed
 * in memory, and both end in encode. A stamp file per sound records the text it was made from,
 * which lets later runs skip unchanged ones.
 */
#include "Sounds.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "AssetFiles.h"
#include "Music.h"

namespace gen {

namespace {

// Raises the version when the synthesis changes, so cached files are made again.
const char* kGeneratorVersion = "sound-v4";
// These options are not part of the cache key, so changing them needs a new kGeneratorVersion
// before existing files are encoded again.
const char* kLame = "lame --quiet -b 64 ";

std::string quote(const std::string& s) { return "'" + s + "'"; }

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Encodes one loudness-normalised rendering to target through a temporary WAV file.
bool encode(const Pcm& pcm, const std::string& target) {
    // lame writes to the .part file and mv runs only if lame succeeded, so a failed encoding
    // leaves the previous target in place. The WAV file is removed in either case.
    const std::string wav = target + ".wav.part", part = target + ".part";
    bool ok = writeWav(wav, pcm) && run(kLame + quote(wav) + " " + quote(part) + " && mv " + quote(part) + " " + quote(target));
    std::remove(wav.c_str());
    return ok;
}

bool renderEffect(const SoundJob& j, const std::string& target) {
    const std::string raw = target + ".sox.wav";
    Pcm pcm;
    // The output format is fixed here and the effect words follow the file name, where sox expects
    // them. readWav then gets the 16-bit mono data it handles.
    const std::string sox = "sox -q -n -r " + std::to_string(kSoundRate) + " -c 1 -b 16 -t wav " + quote(raw) + " ";
    bool ok = run(sox + j.command + " 2>/dev/null") && readWav(raw, pcm);
    std::remove(raw.c_str());
    if (!ok) return false;
    normaliseLoudness(pcm.samples, kEffectLoudnessDb, kPeakCeiling);
    return encode(pcm, target);
}

}  // namespace

std::vector<SoundJob> parseSounds(const std::vector<Line>& lines, const std::string& outDir) {
    std::vector<SoundJob> jobs;
    for (const Line& l : lines) {
        if (l.words.size() < 2 || (l.words[0] != "effect" && l.words[0] != "music"))
            throw ManifestError(l.where() + ": expected 'effect NAME.mp3 ...' or 'music NAME.mp3 ...'");
        const std::string& file = l.words[1];
        // The length test also guards the substr below it: a name shorter than four characters
        // would make the start position wrap around. A bare ".mp3" is refused as well.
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
            chain = "compose";
            // For music this text never reaches a shell. It serves as the cache key, so a changed
            // value leads to a new rendering.
            for (const auto& [k, v] : l.params) chain += " " + k + "=\"" + v + "\"";
            checkMusic(l);  // a bad entry fails here, with its line
        }
        SoundJob job{l, file, l.words[0] == "music" ? SoundJob::Kind::Music : SoundJob::Kind::Effect, chain};
        jobs.push_back(std::move(job));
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
        // The atomic increment hands each index to exactly one worker, so the jobs need no lock;
        // only the error list is shared for writing and takes the mutex.
        for (size_t i; (i = next++) < jobs.size();) {
            const SoundJob& j = jobs[i];
            const std::string stamp = cacheDir + "/" + j.file + ".cmd", target = outDir + "/" + j.file;
            const std::string key = std::string(kGeneratorVersion) + "\n" + j.command;
            struct stat st {};
            auto cached = readTextFile(stamp);
            // A matching stamp is not enough: the MP3 must also exist and not be empty, so
            // deleting an output file is enough to have it made again.
            if (cached && *cached == key && ::stat(target.c_str(), &st) == 0 && st.st_size > 0) continue;
            bool ok = false;
            try {
                // An exception leaving a thread function would end the whole program, so it is
                // turned into an ordinary failure of this one job.
                ok = j.kind == SoundJob::Kind::Music ? encode(composeMusic(j.line), target) : renderEffect(j, target);
            } catch (const std::exception&) {
                ok = false;
            }
            if (!ok) {
                std::lock_guard<std::mutex> lock(mu);
                errors.push_back(j.line.where() + ": sound " + j.file + " failed");
                continue;
            }
            // Written only after success, so a failed job does not record its new key and is tried
            // again on the next run.
            std::ofstream(stamp, std::ios::binary) << key;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    return errors;
}

}  // namespace gen
