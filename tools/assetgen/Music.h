#pragma once
// The music composer and the sample-level tools of the sound generator: a track described in the
// manifest (key, tempo, chord progressions of a few sections and their order, instruments) is
// composed and rendered into a loop whose end flows into its start; effects rendered by sox are
// brought to one loudness here too.
#include <cstdint>
#include <string>
#include <vector>

#include "Manifest.h"

namespace gen {

constexpr int kSoundRate = 22050;

struct Pcm {
    int rate = kSoundRate;
    std::vector<float> samples;  // mono, -1..1
    double seconds() const { return samples.empty() ? 0.0 : double(samples.size()) / rate; }
};

// A music entry:
//   music NAME.mp3 tempo=BPM key=C|D#|... scale=major|minor form="A A B A C B"
//         A="1 5 6 4" B="..." ...  (one chord a bar, by scale degree 1..7; a section is its bars)
//         lead=pluck|square|triangle|sine|saw  pad=sine|triangle|saw|none  arp=0|1
//         bass=root|eighths|walk  drums=none|soft|pop|drive|fast  seed=N  density=1..3
// The same entry always gives the same samples. Throws ManifestError on a bad entry (also when the
// track would be shorter than 30 s or longer than 90 s).
Pcm composeMusic(const Line& entry);
// The same checks without rendering.
void checkMusic(const Line& entry);

// Root-mean-square level in dBFS of the samples louder than a -50 dBFS gate (silence between hits
// does not count), and the peak.
double gatedRmsDb(const std::vector<float>& samples);
float peakOf(const std::vector<float>& samples);
// Scales to the target gated level, then soft-limits so that no sample exceeds `ceiling`.
void normaliseLoudness(std::vector<float>& samples, double targetDb, float ceiling);

// 16-bit mono WAV files.
bool writeWav(const std::string& path, const Pcm& pcm);
bool readWav(const std::string& path, Pcm& out);

// Loudness targets (gated RMS, dBFS): every music track the same, every effect a few dB above.
constexpr double kMusicLoudnessDb = -19.0;
constexpr double kEffectLoudnessDb = -15.0;
constexpr float kPeakCeiling = 0.89f;  // leaves room for the encoder's overshoot

}  // namespace gen
