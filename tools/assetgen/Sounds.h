#pragma once
// Sound effects and music as MP3: effects synthesised by sox, music composed here (Music.h), both
// brought to one loudness and encoded by lame, run in parallel and cached by their description so
// an unchanged entry is not made again.
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

struct SoundJob {
    enum class Kind { Effect, Music };
    Line line;
    std::string file;  // "touch.mp3"
    Kind kind = Kind::Effect;
    // Effects: the sox command that writes the raw effect to the WAV file named after it. Music:
    // the entry's description. Either way the cache key.
    std::string command;
};

// effect NAME.mp3 <sox effects...>   one chain of sox effects after "sox -n" (':' starts the next)
// music  NAME.mp3 key=value ...      a composed track, see composeMusic
std::vector<SoundJob> parseSounds(const std::vector<Line>& lines, const std::string& outDir);

// Runs the jobs on `threads` workers; returns the failures as messages.
std::vector<std::string> runSounds(const std::vector<SoundJob>& jobs, const std::string& outDir, int threads);

}  // namespace gen
