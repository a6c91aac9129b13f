#pragma once
// Sound effects and music as MP3: synthesised by sox, encoded by lame, run in parallel and cached
// by command line so an unchanged entry is not encoded again.
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

struct SoundJob {
    Line line;
    std::string file;     // "touch.mp3"
    std::string command;  // full shell pipeline writing file
};

// effect NAME.mp3 <sox effects...>          one chain of sox effects after "sox -n"
// music  NAME.mp3 tempo=BPM wave=W notes="C4 E4 . G4|B4 ..." [bass="C3 . G2 ."]
//   each note token is one beat/2; '.' rests; '|' joins notes into a chord.
std::vector<SoundJob> parseSounds(const std::vector<Line>& lines, const std::string& outDir);

// Runs the jobs on `threads` workers; returns the failures as messages.
std::vector<std::string> runSounds(const std::vector<SoundJob>& jobs, const std::string& outDir, int threads);

}  // namespace gen
