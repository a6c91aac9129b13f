// The generated music as the game plays it: decoded by the same MP3 decoder the audio back-end uses
// (gapless, as it loops), every track long enough, looping without a click, at one loudness, and
// nothing clipped.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Manifest.h"
#include "Music.h"

namespace {

struct Decoded {
    long rate = 0;
    std::vector<float> samples;  // mono
};

bool decode(const std::string& path, Decoded& out) {
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return false;
    mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(h);
    for (long rate : {22050L, 44100L, 32000L}) mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    bool ok = mpg123_open(h, path.c_str()) == MPG123_OK;
    int channels = 1, encoding = 0;
    if (ok) ok = mpg123_getformat(h, &out.rate, &channels, &encoding) == MPG123_OK;
    std::vector<short> buf(8192);
    while (ok) {
        size_t done = 0;
        int rc = mpg123_read(h, reinterpret_cast<unsigned char*>(buf.data()), buf.size() * sizeof(short), &done);
        for (size_t i = 0; i + channels <= done / sizeof(short); i += channels) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += buf[i + c];
            out.samples.push_back(static_cast<float>(sum) / (32768.f * channels));
        }
        if (rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) ok = false;
    }
    mpg123_close(h);
    mpg123_delete(h);
    return ok;
}

std::vector<std::string> musicFiles() {
    std::vector<std::string> files;
    for (const auto& line : gen::readManifest(BUBBLE_SOURCE_ASSETS "/manifest", "sounds"))
        if (line.words.size() >= 2 && line.words[0] == "music") files.push_back(line.words[1]);
    return files;
}

}  // namespace

TEST(SoundQuality, MusicLoopsSmoothlyAtOneLoudnessWithoutClipping) {
    const auto files = musicFiles();
    ASSERT_GE(files.size(), 12u);
    double quietest = 1e9, loudest = -1e9;
    for (const auto& file : files) {
        Decoded d;
        ASSERT_TRUE(decode(std::string(BUBBLE_BUILD_ASSETS) + "/" + file, d)) << file;
        ASSERT_GT(d.rate, 0) << file;
        const double seconds = double(d.samples.size()) / d.rate;
        EXPECT_GE(seconds, 30.0) << file;
        EXPECT_LE(seconds, 95.0) << file;

        // The step from the last sample back to the first is no larger than the track's usual step
        // (its 99th percentile): no click, no gap where the loop joins.
        std::vector<float> steps;
        for (size_t i = 1; i < d.samples.size(); ++i) steps.push_back(std::fabs(d.samples[i] - d.samples[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float usual = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::fabs(d.samples.front() - d.samples.back()), usual) << file;
        // Nor does the loop start with silence (an encoder's delay left in).
        EXPECT_GT(gen::peakOf({d.samples.begin(), d.samples.begin() + d.rate / 50}), 0.0005f) << file;

        EXPECT_LT(gen::peakOf(d.samples), 0.99f) << file << " clips";
        const double level = gen::gatedRmsDb(d.samples);
        quietest = std::min(quietest, level);
        loudest = std::max(loudest, level);
    }
    EXPECT_LE(loudest - quietest, 1.0) << "music loudness spread " << quietest << " to " << loudest << " dBFS";
}

TEST(SoundQuality, CompositionsAreRepeatableAndRefuseBadEntries) {
    auto entry = [](const std::string& text) { return gen::tokenise(text, "sounds.txt").at(0); };
    const auto a = gen::composeMusic(entry("music a.mp3 tempo=120 form=\"A B A B\" A=\"1 5 6 4\" B=\"4 5 1 1\" seed=3"));
    const auto b = gen::composeMusic(entry("music a.mp3 tempo=120 form=\"A B A B\" A=\"1 5 6 4\" B=\"4 5 1 1\" seed=3"));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NEAR(a.seconds(), 32.0, 0.01);
    EXPECT_NEAR(gen::gatedRmsDb(a.samples), gen::kMusicLoudnessDb, 0.5);

    const char* bad[] = {
        "music a.mp3 tempo=120 form=\"A\" A=\"1 5 6 4\"",               // 8 s: too short
        "music a.mp3 tempo=120 form=\"A A A A A A A A A A A A\" A=\"1 5 6 4 1 5 6 4\"",  // too long
        "music a.mp3 tempo=120 form=\"A B A B\" A=\"1 5 6 4\"",         // B has no chords
        "music a.mp3 tempo=120 form=\"A A A A\" A=\"1 9 6 4\"",         // no ninth degree
        "music a.mp3 tempo=120 form=\"A A A A\" A=\"1 5 6 4\" lead=kazoo",
        "music a.mp3 tempo=120 form=\"A A A A\" A=\"1 5 6 4\" key=H",
        "music a.mp3 tempo=900 form=\"A A A A\" A=\"1 5 6 4\"",
    };
    for (const char* text : bad) EXPECT_THROW(gen::checkMusic(entry(text)), gen::ManifestError) << text;
}
