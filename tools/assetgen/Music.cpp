/*
 * Composes a looping music track from one manifest line, renders it to samples and reads or writes
 * WAV files. compose checks the parameters and builds a Score of notes and drum hits on a grid of
 * eighth notes, with random choices drawn from seeded Dice. composeMusic renders the lead and the
 * other parts into two circular buffers, echoes the lead, mixes them and sets the loudness.
 * checkMusic stops after the score, so an entry can be checked without rendering.
 */
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace gen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// --- the score -------------------------------------------------------------------------------

struct Note {
    int step = 0;    // start, in eighth notes from the top of the track
    int length = 1;  // in eighth notes
    int midi = 60;
    float velocity = 1.f;
};

// None leaves out the block chords in compose; as a lead wave it falls to the default case in
// renderTone and adds silence.
enum class Wave { Sine, Triangle, Square, Saw, Pluck, None };
enum class Drum { Kick, Snare, Hat };

struct DrumHit {
    int halfStep = 0;  // sixteenth notes from the top
    Drum drum = Drum::Kick;
    float velocity = 1.f;
};

// Times here are grid steps, not samples, so the tempo enters only through stepSeconds when
// composeMusic places the notes.
struct Score {
    double stepSeconds = 0.25;  // one eighth note
    int steps = 0;
    std::vector<Note> lead, pad, bass;
    std::vector<DrumHit> drums;
    Wave leadWave = Wave::Pluck, padWave = Wave::Triangle;
    bool arpeggio = false;
};

// A generator whose sequence the standard fixes, so the same entry gives the same track anywhere.
class Dice {
public:
    explicit Dice(uint32_t seed) : rng_(seed) {}
    // Plain modulo, because the standard distributions may give different results in different
    // libraries. With n of 1 or less no number is drawn, so the sequence doesn't advance.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 rng_;
};

Wave waveNamed(const Line& l, const std::string& key, const std::string& def) {
    static const std::map<std::string, Wave> names = {{"sine", Wave::Sine},   {"triangle", Wave::Triangle},
                                                      {"square", Wave::Square}, {"saw", Wave::Saw},
                                                      {"pluck", Wave::Pluck}, {"none", Wave::None}};
    auto it = names.find(l.get(key, def));
    if (it == names.end()) throw ManifestError(l.where() + ": unknown " + key + " '" + l.get(key) + "'");
    return it->second;
}

// Semitones above C; a sharp and its equal flat share a number.
int keyNamed(const Line& l) {
    static const std::map<std::string, int> names = {{"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},  {"D#", 3},
                                                     {"Eb", 3}, {"E", 4},  {"F", 5},   {"F#", 6}, {"Gb", 6},
                                                     {"G", 7},  {"G#", 8}, {"Ab", 8},  {"A", 9},  {"A#", 10},
                                                     {"Bb", 10}, {"B", 11}};
    auto it = names.find(l.get("key", "C"));
    if (it == names.end()) throw ManifestError(l.where() + ": unknown key '" + l.get("key") + "'");
    return it->second;
}

// The scale as semitones above the key's root, and the pitch of scale position p (any integer:
// 7 is the root an octave up) above a root note.
struct Scale {
    std::vector<int> steps;
    bool minor = false;
    int root = 60;
    // Division in C++ truncates toward zero, so negative positions need their own rounding down.
    // In major, p = -1 gives octave -1 and degree 6, so root - 12 + 11, one semitone below the
    // root; p = 9 gives root + 12 + 4.
    int pitch(int p) const {
        int octave = p >= 0 ? p / 7 : -((-p + 6) / 7);
        int degree = p - octave * 7;
        return root + octave * 12 + steps[degree];
    }
};

// Triad on scale degree 1..7, as scale positions; in minor the fifth degree's chord is major (a
// leading tone), which makes the sections' cadences land.
std::vector<int> triad(int degree) { return {degree - 1, degree + 1, degree + 3}; }

int chordPitch(const Scale& s, int degree, int index, int octaveShift) {
    int p = triad(degree)[index];
    int pitch = s.pitch(p) + 12 * octaveShift;
    // Index 1 is the chord's third. In A minor (root 57) degree 5 has its third at position 6,
    // which is 57 + 10 = 67, a G; the extra semitone makes it G sharp.
    if (s.minor && degree == 5 && index == 1) pitch += 1;
    return pitch;
}

// Each pattern must add up to 8 eighths, one bar, because composeMelody starts every bar at a
// multiple of 8 and doesn't check the sum.
const std::vector<std::vector<int>>& rhythms(int density) {
    static const std::vector<std::vector<int>> sparse = {{4, 4}, {2, 2, 4}, {6, 2}, {4, 2, 2}, {3, 3, 2}};
    static const std::vector<std::vector<int>> medium = {{2, 2, 2, 2}, {2, 1, 1, 2, 2}, {3, 1, 2, 2}, {2, 2, 4}, {1, 1, 2, 4}};
    static const std::vector<std::vector<int>> busy = {{1, 1, 1, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {2, 1, 1, 1, 1, 2}, {2, 2, 1, 1, 2}};
    return density <= 1 ? sparse : density == 2 ? medium : busy;
}

// One section's melody: chord tones on the strong beats, steps between them, a long root at the end.
std::vector<Note> composeMelody(const Scale& s, const std::vector<int>& chords, int density, Dice& dice) {
    std::vector<Note> out;
    int position = triad(chords[0])[0] + 7;  // scale position relative to the key root, around octave 5
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const bool last = bar + 1 == chords.size();
        // The last bar has a set rhythm and draws no number. Its third note starts on step 4 and
        // lasts half a bar, which gives the closing root its length.
        const auto& rhythm = last ? std::vector<int>{2, 2, 4} : rhythms(density)[dice.below(static_cast<int>(rhythms(density).size()))];
        int step = 0;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            // Steps 0 and 4 are the two halves of the bar. A pattern such as 3, 3, 2 starts notes
            // at 0, 3 and 6, so it has one strong note.
            const bool strong = step == 0 || step == 4;
            const auto tones = triad(chords[bar]);
            if (last && i + 1 == rhythm.size()) {
                position = tones[0] + 7;  // home
            } else if (strong) {
                int best = position, bestDistance = 99;
                for (int t : tones)
                    for (int o : {0, 7, 14}) {
                        int candidate = t + o;
                        // Picks the chord tone nearest to the previous position, with 0 to 2 added
                        // at random so that the nearest doesn't win each time. The draw comes
                        // before the range test; swapping them would change the later draws and so
                        // the tune of existing seeds.
                        int d = std::abs(candidate - position) + dice.below(3);
                        if (candidate >= 3 && candidate <= 14 && d < bestDistance) best = candidate, bestDistance = d;
                    }
                position = best;
            } else {
                // Repeated values act as weights: four of the seven moves are single steps, two
                // are skips and one stays put.
                static const int moves[] = {-2, -1, -1, 1, 1, 2, 0};
                position = std::clamp(position + moves[dice.below(7)], 3, 14);
            }
            // Strong notes skip the draw through the short circuit. A rest still moves position
            // and step, so the line continues as if the note had sounded.
            const bool rest = !strong && dice.chance(12);
            if (!rest) out.push_back({static_cast<int>(bar) * 8 + step, rhythm[i], s.pitch(position), strong ? 1.f : 0.8f});
            step += rhythm[i];
        }
    }
    return out;
}

std::vector<DrumHit> drumBar(const std::string& style, int bar, bool fill) {
    std::vector<DrumHit> hits;
    // Places a hit on a sixteenth counted from the start of this bar; 16 sixteenths match the 8
    // steps that notes use.
    auto at = [&](int sixteenth, Drum d, float v) { hits.push_back({bar * 16 + sixteenth, d, v}); };
    // Returns before the fill below, so "none" stays silent at section ends too.
    if (style == "none") return hits;
    if (style == "soft") {
        at(0, Drum::Kick, 0.7f);
        at(8, Drum::Kick, 0.5f);
        for (int q = 0; q < 16; q += 4) at(q, Drum::Hat, 0.5f);
    } else if (style == "pop") {
        at(0, Drum::Kick, 1.f);
        at(8, Drum::Kick, 0.9f);
        at(4, Drum::Snare, 0.9f);
        at(12, Drum::Snare, 0.9f);
        for (int e = 0; e < 16; e += 2) at(e, Drum::Hat, e % 4 ? 0.5f : 0.8f);
    } else if (style == "drive") {
        for (int q = 0; q < 16; q += 4) at(q, Drum::Kick, 1.f);
        at(4, Drum::Snare, 1.f);
        at(12, Drum::Snare, 1.f);
        // The offbeats are the louder ones here, the reverse of "pop".
        for (int e = 0; e < 16; e += 2) at(e, Drum::Hat, e % 4 ? 0.9f : 0.6f);
    } else if (style == "fast") {
        at(0, Drum::Kick, 1.f);
        at(6, Drum::Kick, 0.8f);
        at(8, Drum::Kick, 1.f);
        at(4, Drum::Snare, 1.f);
        at(12, Drum::Snare, 1.f);
        for (int x = 0; x < 16; ++x) at(x, Drum::Hat, x % 2 ? 0.45f : 0.75f);
    }
    // Three snare hits of rising strength on the last sixteenths lead into the next section.
    if (fill) {
        at(13, Drum::Snare, 0.6f);
        at(14, Drum::Snare, 0.75f);
        at(15, Drum::Snare, 0.9f);
    }
    return hits;
}

std::vector<int> chordsOf(const Line& l, const std::string& section) {
    std::istringstream in(l.get(section));
    std::vector<int> chords;
    for (std::string t; in >> t;) {
        if (t.size() != 1 || t[0] < '1' || t[0] > '7')
            throw ManifestError(l.where() + ": section " + section + " holds chords by degree 1..7, not '" + t + "'");
        chords.push_back(t[0] - '0');
    }
    // The lower bound lets callers read chords[0] unchecked. A section that form names but the
    // entry lacks reads as an empty string and ends here too.
    if (chords.empty() || chords.size() > 8) throw ManifestError(l.where() + ": section " + section + " needs 1 to 8 chords");
    return chords;
}

Score compose(const Line& l) {
    Score score;
    const float tempo = l.getFloat("tempo", 120);
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (!(tempo >= 50 && tempo <= 220)) throw ManifestError(l.where() + ": tempo out of range");
    // An eighth note is half a beat, 60 / tempo / 2: tempo 120 gives 0.25 s.
    score.stepSeconds = 30.0 / tempo;
    score.leadWave = waveNamed(l, "lead", "pluck");
    score.padWave = waveNamed(l, "pad", "triangle");
    score.arpeggio = l.getInt("arp", 0) != 0;
    const int density = std::clamp(l.getInt("density", 2), 1, 3);
    const std::string bassStyle = l.get("bass", "root"), drumStyle = l.get("drums", "pop");
    if (bassStyle != "root" && bassStyle != "eighths" && bassStyle != "walk") throw ManifestError(l.where() + ": unknown bass style");
    if (drumStyle != "none" && drumStyle != "soft" && drumStyle != "pop" && drumStyle != "drive" && drumStyle != "fast")
        throw ManifestError(l.where() + ": unknown drums style");

    Scale scale;
    scale.minor = l.get("scale", "major") == "minor";
    if (!scale.minor && l.get("scale", "major") != "major") throw ManifestError(l.where() + ": scale is major or minor");
    scale.steps = scale.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
    scale.root = 60 + keyNamed(l);
    // Roots end up between 54 and 65: F stays at 65, while F sharp drops from 66 to 54.
    if (scale.root > 65) scale.root -= 12;  // keeps every key's melody in one register

    std::istringstream form(l.get("form"));
    std::vector<std::string> order;
    for (std::string t; form >> t;) order.push_back(t);
    if (order.empty()) throw ManifestError(l.where() + ": music needs a form=\"A B ...\"");

    // Each section is composed once, so a section that returns is recognised.
    std::map<std::string, std::vector<Note>> melodies;
    const uint32_t seed = static_cast<uint32_t>(l.getInt("seed", 1));
    int bar = 0;
    for (size_t o = 0; o < order.size(); ++o) {
        const std::string& name = order[o];
        if (name.size() != 1 || name[0] < 'A' || name[0] > 'F') throw ManifestError(l.where() + ": sections are named A to F");
        const auto chords = chordsOf(l, name);
        if (!melodies.count(name)) {
            // Seeded by the section's letter and not its place in the form, so reordering the form
            // keeps each tune. Seed 1 with section A (code 65) gives 7984.
            Dice dice(seed * 7919u + static_cast<uint32_t>(name[0]));
            melodies[name] = composeMelody(scale, chords, density, dice);
        }
        // Copied by value, because the shift to the current bar must not reach the stored melody,
        // which later repeats use again.
        for (Note n : melodies[name]) {
            n.step += bar * 8;
            score.lead.push_back(n);
        }
        for (size_t c = 0; c < chords.size(); ++c, ++bar) {
            const int degree = chords[c];
            // The chord after this one, taken from the next section at a section's end. The modulo
            // makes the last section look ahead to the first, so the walking bass also leads
            // across the loop.
            const int next = c + 1 < chords.size() ? chords[c + 1] : chordsOf(l, order[(o + 1) % order.size()])[0];
            const int start = bar * 8;
            // The arpeggio wins over the pad wave, so arp=1 plays even with pad=none. The pattern
            // climbs and falls through the triad twice a bar, one octave below the melody's root.
            if (score.arpeggio) {
                static const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
                for (int e = 0; e < 8; ++e) score.pad.push_back({start + e, 1, chordPitch(scale, degree, pattern[e], -1), e % 4 ? 0.7f : 1.f});
            } else if (score.padWave != Wave::None) {
                for (int i = 0; i < 3; ++i) score.pad.push_back({start, 8, chordPitch(scale, degree, i, -1), 1.f});
            }
            const int root = chordPitch(scale, degree, 0, -2);
            if (bassStyle == "root") {
                score.bass.push_back({start, 4, root, 1.f});
                // Held for 3 steps to leave step 7 free for the short root that leads to the next
                // bar.
                score.bass.push_back({start + 4, 3, chordPitch(scale, degree, 2, -2), 0.85f});
                score.bass.push_back({start + 7, 1, root, 0.7f});
            } else if (bassStyle == "eighths") {
                // Steps 3 and 7, the last of each half bar, jump up an octave.
                for (int e = 0; e < 8; ++e) score.bass.push_back({start + e, 1, root + (e % 4 == 3 ? 12 : 0), e % 2 ? 0.75f : 1.f});
            } else {
                score.bass.push_back({start, 2, root, 1.f});
                score.bass.push_back({start + 2, 2, chordPitch(scale, degree, 1, -2), 0.85f});
                score.bass.push_back({start + 4, 2, chordPitch(scale, degree, 2, -2), 0.9f});
                // A semitone under the coming root: in C major before degree 4 the root is 65 - 24
                // = 41, so this plays 40.
                score.bass.push_back({start + 6, 2, chordPitch(scale, next, 0, -2) - 1, 0.8f});  // leads into the next root
            }
            const bool fill = c + 1 == chords.size();
            for (DrumHit h : drumBar(drumStyle, bar, fill)) score.drums.push_back(h);
        }
    }
    score.steps = bar * 8;
    // At tempo 120 a bar lasts 2 s, so 15 to 45 bars pass. The lower limit also keeps the sample
    // buffers from being empty.
    const double seconds = score.steps * score.stepSeconds;
    if (seconds < 30 || seconds > 90) {
        char buf[96];
        std::snprintf(buf, sizeof buf, ": the track lasts %.1f s (30 to 90 s wanted)", seconds);
        throw ManifestError(l.where() + buf);
    }
    return score;
}

// --- the synthesiser -------------------------------------------------------------------------

// Everything is written modulo the track's length, so a note sounding over the end goes on at the
// start: the loop has no seam.
class LoopBuffer {
public:
    explicit LoopBuffer(size_t n) : s_(n, 0.f) {}
    // Needs a non-empty buffer, since the modulo would divide by zero.
    void add(size_t at, float v) { s_[at % s_.size()] += v; }
    size_t size() const { return s_.size(); }
    std::vector<float>& samples() { return s_; }

private:
    std::vector<float> s_;
};

// MIDI note 69 is A at 440 Hz and 12 notes double the frequency, so 57 gives 220 Hz.
double midiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Band-limited step correction for the square and saw waves.
double polyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt its advance per sample. Only samples within one step of
    // the wrap are changed. For a saw at phase 0 the raw value is -1 and the correction -1, so
    // subtracting it gives 0, the middle of the jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Envelope {
    double attack, decay, sustain, release;
    // A straight attack, an exponential fall toward sustain, then a release that starts from the
    // level reached at held, so there is no jump. This assumes held is not shorter than attack;
    // the shortest lead note, one eighth at tempo 220, is held about 0.125 s against an attack of
    // 0.012 s.
    double at(double t, double held) const {
        if (t < attack) return t / attack;
        if (t < held) {
            double d = (t - attack) / decay;
            return sustain + (1.0 - sustain) * std::exp(-d);
        }
        double level = sustain + (1.0 - sustain) * std::exp(-(held - attack) / decay);
        return level * std::exp(-(t - held) / release);
    }
    // After six release constants the level is down to e^-6, about 0.25 percent, so cutting the
    // note there leaves no audible step.
    double tail() const { return release * 6.0; }
};

void renderTone(LoopBuffer& out, Wave wave, size_t start, double seconds, double hz, float gain, const Envelope& env,
                uint32_t noiseSeed, bool vibrato) {
    const double rate = kSoundRate;
    const size_t n = static_cast<size_t>((seconds + env.tail()) * rate);
    if (wave == Wave::Pluck) {
        // A plucked string: a burst of noise circulating through a damped averaging loop.
        size_t period = std::max<size_t>(2, static_cast<size_t>(rate / hz + 0.5));
        // The ring's length sets the pitch: one trip round it is one period, rounded to whole
        // samples and at least 2. The pluck takes only its tail length from env.
        std::vector<float> ring(period);
        Dice dice(noiseSeed);
        for (auto& v : ring) v = dice.below(2001) / 1000.f - 1.f;
        const size_t held = static_cast<size_t>(seconds * rate);
        for (size_t i = 0; i < n; ++i) {
            size_t k = i % period;
            float v = ring[k];
            // Once the note is let go the string loses 5 percent a sample instead of 0.4, so it
            // dies quickly.
            float damp = i < held ? 0.996f : 0.95f;
            // Averaging neighbours removes high frequencies first, which makes the tone mellow as
            // it rings. v is read beforehand because this overwrites its slot.
            ring[k] = damp * 0.5f * (v + ring[(k + 1) % period]);
            float fadeIn = std::min(1.f, static_cast<float>(i) / 40.f);
            out.add(start + i, gain * v * fadeIn);
        }
        return;
    }
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        double t = i / rate;
        double f = hz;
        // Swings the pitch by 0.4 percent, 5.5 times a second. It starts late so that the attack
        // is steady, and since phase is accumulated, the changing frequency causes no clicks.
        if (vibrato && t > 0.18) f *= 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t);
        double dt = f / rate;
        double v = 0.0;
        switch (wave) {
            case Wave::Sine: v = std::sin(kTwoPi * phase); break;
            case Wave::Triangle: v = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
            case Wave::Saw: v = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
            case Wave::Square: {
                v = phase < 0.5 ? 1.0 : -1.0;
                // A square jumps twice per cycle: up at phase 0 and down at 0.5, so the second
                // correction is shifted by half a cycle and has the opposite sign.
                v += polyBlep(phase, dt);
                v -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
                // A full square has an RMS of 1 against about 0.58 for the triangle and saw; this
                // brings the waves to a similar level.
                v *= 0.6;
                break;
            }
            default: break;
        }
        out.add(start + i, static_cast<float>(gain * v * env.at(t, seconds)));
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
}

void renderDrum(LoopBuffer& out, Drum drum, size_t start, float velocity, uint32_t seed) {
    const double rate = kSoundRate;
    Dice dice(seed);
    auto noise = [&] { return dice.below(2001) / 1000.0 - 1.0; };
    if (drum == Drum::Kick) {
        double phase = 0.0;
        const size_t n = static_cast<size_t>(0.35 * rate);
        for (size_t i = 0; i < n; ++i) {
            double t = i / rate;
            // The pitch falls from 158 Hz toward 48 Hz within a few hundredths of a second, which
            // gives the thump. The first 4 ms also carry a noise click.
            double hz = 48.0 + 110.0 * std::exp(-t / 0.035);
            phase += hz / rate;
            double v = std::sin(kTwoPi * phase) * std::exp(-t / 0.11) + (t < 0.004 ? 0.3 * noise() : 0.0);
            out.add(start + i, static_cast<float>(0.55 * velocity * v));
        }
    } else if (drum == Drum::Snare) {
        double low = 0.0, soft = 0.0, phase = 0.0;
        const size_t n = static_cast<size_t>(0.22 * rate);
        for (size_t i = 0; i < n; ++i) {
            double t = i / rate;
            double white = noise();
            // low trails the noise as a low-pass filter, so white - low is what lies above it.
            low += 0.35 * (white - low);
            soft += 0.55 * ((white - low) - soft);  // a band of noise: neither rumble nor hiss
            phase += 185.0 / rate;
            double v = 0.9 * soft * std::exp(-t / 0.055) + 0.4 * std::sin(kTwoPi * phase) * std::exp(-t / 0.03);
            out.add(start + i, static_cast<float>(0.24 * velocity * v));
        }
    } else {
        double low = 0.0;
        const size_t n = static_cast<size_t>(0.06 * rate);
        for (size_t i = 0; i < n; ++i) {
            double t = i / rate;
            double white = noise();
            // The same filter with a faster follower, which leaves a thinner, higher noise for the
            // hat.
            low += 0.6 * (white - low);
            out.add(start + i, static_cast<float>(0.055 * velocity * (white - low) * std::exp(-t / 0.012)));
        }
    }
}

// A feedback echo computed twice round the loop, so the repeats of the end sound at the start.
void loopEcho(std::vector<float>& s, size_t delay, float feedback, float mix) {
    // A delay of 0 would feed a sample into itself, and one as long as the track or longer would
    // break the index below.
    if (s.empty() || delay == 0 || delay >= s.size()) return;
    std::vector<float> wet(s.size(), 0.f);
    const size_t n = s.size();
    // On the first round the start of wet sees zeros where the track's end belongs; the second
    // round reads the echoes computed there.
    for (size_t i = 0; i < 2 * n; ++i) {
        size_t k = i % n;
        wet[k] = s[k] + feedback * wet[(k + n - delay) % n];
    }
    // wet contains the dry signal too, so the dry part keeps its full level and the first repeat
    // comes in at 0.3 * 0.28 = 0.084 with the values composeMusic passes.
    for (size_t k = 0; k < n; ++k) s[k] = (1.f - mix) * s[k] + mix * wet[k];
}

}  // namespace

void checkMusic(const Line& entry) { compose(entry); }

Pcm composeMusic(const Line& entry) {
    const Score score = compose(entry);
    Pcm pcm;
    const double stepSamples = score.stepSeconds * kSoundRate;
    const size_t total = static_cast<size_t>(std::llround(score.steps * stepSamples));
    // Rounds from the absolute step, so a start is off by at most half a sample and the errors
    // don't add up over the track.
    auto sampleOf = [&](int step) { return static_cast<size_t>(std::llround(step * stepSamples)); };
    const double stepSec = score.stepSeconds;

    // Kept apart so that the echo reaches the lead alone and the bass and drums stay dry.
    LoopBuffer lead(total), rest(total);
    const Envelope leadEnv{0.012, 0.25, 0.55, 0.09}, padEnv{0.09, 0.8, 0.7, 0.25}, bassEnv{0.008, 0.2, 0.6, 0.05};
    // Counts on through every part, so plucks and drum hits get different noise. Adding a lead
    // note therefore shifts the noise of all that follow.
    uint32_t noteSeed = 1;
    for (const Note& n : score.lead)
        renderTone(lead, score.leadWave, sampleOf(n.step), n.length * stepSec * 0.92, midiHz(n.midi), 0.36f * n.velocity, leadEnv,
                   noteSeed++, true);
    for (const Note& n : score.pad) {
        const Wave w = score.arpeggio ? Wave::Pluck : score.padWave;
        // Block chords sound three notes at once, so each gets about half the gain of a single
        // arpeggio note.
        const float gain = score.arpeggio ? 0.13f : 0.07f;
        renderTone(rest, w, sampleOf(n.step), n.length * stepSec * 0.97, midiHz(n.midi), gain * n.velocity, padEnv, noteSeed++, false);
    }
    for (const Note& n : score.bass)
        renderTone(rest, Wave::Triangle, sampleOf(n.step), n.length * stepSec * 0.9, midiHz(n.midi), 0.34f * n.velocity, bassEnv,
                   noteSeed++, false);
    for (const DrumHit& h : score.drums)
        renderDrum(rest, h.drum, static_cast<size_t>(std::llround(h.halfStep * stepSamples / 2)), h.velocity, noteSeed++);

    loopEcho(lead.samples(), sampleOf(3), 0.28f, 0.3f);
    pcm.samples.resize(total);
    // The file starts 10 ms before the first downbeat, so the join of the loop falls inside the
    // last bar's sound rather than on the first beat's attack.
    const size_t preroll = kSoundRate / 100;
    for (size_t i = 0; i < total; ++i) {
        // Output sample 0 comes from preroll samples before the end, and sample preroll is the
        // first downbeat. Adding total first keeps the unsigned subtraction from wrapping.
        size_t k = (i + total - preroll) % total;
        pcm.samples[i] = lead.samples()[k] + rest.samples()[k];
    }
    normaliseLoudness(pcm.samples, kMusicLoudnessDb, kPeakCeiling);
    return pcm;
}

// --- levels ----------------------------------------------------------------------------------

double gatedRmsDb(const std::vector<float>& samples) {
    // 50 ms blocks; blocks quieter than the gate are left out.
    const size_t block = kSoundRate / 20;
    double sum = 0.0;
    size_t counted = 0;
    for (size_t b = 0; b < samples.size(); b += block) {
        size_t e = std::min(samples.size(), b + block);
        double s = 0.0;
        for (size_t i = b; i < e; ++i) s += double(samples[i]) * samples[i];
        // Divides by the real length, since the last block may be short.
        double ms = s / double(e - b);
        if (ms > 1e-5) {  // -50 dBFS
            sum += s;
            counted += e - b;
        }
    }
    // Stands for silence or an empty input, where the logarithm has no finite value;
    // normaliseLoudness tests for it.
    if (counted == 0) return -120.0;
    return 10.0 * std::log10(sum / counted);
}

float peakOf(const std::vector<float>& samples) {
    float p = 0.f;
    for (float v : samples) p = std::max(p, std::fabs(v));
    return p;
}

void normaliseLoudness(std::vector<float>& samples, double targetDb, float ceiling) {
    const float knee = ceiling * 0.7f;
    // Bending the peaks lowers the level again, so measuring and scaling are repeated to come
    // closer to the target.
    for (int pass = 0; pass < 4; ++pass) {
        double level = gatedRmsDb(samples);
        if (level <= -119.0) return;
        const float gain = static_cast<float>(std::pow(10.0, (targetDb - level) / 20.0));
        for (float& v : samples) {
            float x = v * gain, a = std::fabs(x);
            // Leaves values below the knee alone and bends the rest toward the ceiling without a
            // kink. With ceiling 1 the knee is 0.7, and 1.0 becomes 0.7 + 0.3 * tanh(1), about
            // 0.93.
            if (a > knee) a = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
            v = std::copysign(a, x);
        }
    }
}

// --- files -----------------------------------------------------------------------------------

namespace {
void put32(std::string& s, uint32_t v) {
    // Lowest byte first, as WAV requires, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
// The top byte is widened first because shifting it as an int could reach the sign bit.
uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

bool writeWav(const std::string& path, const Pcm& pcm) {
    std::string h = "RIFF";
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    // The RIFF size leaves out its own 8 bytes: a 44-byte header minus 8, plus the data.
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);
    put16(h, 1);
    put32(h, static_cast<uint32_t>(pcm.rate));
    put32(h, static_cast<uint32_t>(pcm.rate * 2));
    put16(h, 2);
    put16(h, 16);
    h += "data";
    put32(h, dataBytes);
    std::string body;
    body.reserve(dataBytes);
    for (float v : pcm.samples) {
        // Clamped before scaling, because a value beyond 1 would wrap round in 16 bits and turn
        // into a loud click.
        int s = static_cast<int>(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
        put16(body, static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    std::ofstream f(path, std::ios::binary);
    f << h << body;
    return static_cast<bool>(f);
}

bool readWav(const std::string& path, Pcm& out) {
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return false;
    int channels = 0, bits = 0;
    // Walks the chunks and skips unknown ones. "fmt " has to come before "data", or bits is still
    // 0 and the read fails. out.rate may already be set when false is returned.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = get32(p + at + 4);
        const size_t body = at + 8;
        // Compares with the bytes left instead of adding to body, so a huge size can't overflow
        // the sum.
        if (size > bytes.size() - body) return false;
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16) {
            channels = get16(p + body + 2);
            out.rate = static_cast<int>(get32(p + body + 4));
            bits = get16(p + body + 14);
        } else if (bytes.compare(at, 4, "data") == 0) {
            if (bits != 16 || channels < 1) return false;
            const size_t frames = size / (2u * channels);
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                int sum = 0;
                // Averages the channels into mono: a stereo frame of 16384 and 0 gives 16384 /
                // 65536 = 0.25.
                for (int c = 0; c < channels; ++c) sum += static_cast<int16_t>(get16(p + body + (i * channels + c) * 2));
                out.samples[i] = static_cast<float>(sum) / (32768.f * channels);
            }
            return true;
        }
        // Chunks are padded to an even length, so a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace gen
