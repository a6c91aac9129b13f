/*
 * Tests the audio engine against a recording back-end that notes the calls it gets and, in the
 * last test, against the real mixer. SetUp puts two MP3 files and two generated WAV tones in the
 * asset directory. The checks compare what the engine says about itself, such as whether music is
 * playing, with what reached the back-end. The engine is one shared instance, so a volume changed
 * in one test can carry over into the next.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/services/Audio.h"
#include "support/EngineTest.h"

using namespace eng;
using Op = RecordingAudioBackend::Op;

namespace {

// A short mono 16-bit PCM tone, which SDL2_mixer reads as music and as an effect.
void writeTone(const std::string& path, int samples = 4410) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The size leaves out the first 8 bytes of the file: 36 header bytes plus 2 per sample, 8856
    // for 4410 samples. Numbers go out in the host's byte order, which matches the format on a
    // little-endian machine.
    u32(36 + samples * 2);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    f << "data";
    u32(samples * 2);
    // A ramp that restarts every 100 samples, 441 times a second at 44100, and peaks at 99 * 300 =
    // 29700, below the 16-bit limit of 32767.
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 100) * 300));
}

class AudioTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        addAssetDir(dataDir);
        // Real MP3 files, and PCM WAV data under .mp3 names: the mixer must read both by content.
        for (const char* name : {"menu.mp3", "button.mp3"})
            std::filesystem::copy_file(BUBBLE_TEST_SOURCE_DIR "/engine/services/data/tone.mp3", dataDir + "/" + name);
        for (const char* name : {"battle.mp3", "touch.mp3"}) writeTone(dataDir + "/" + name);
        recorder = audio;  // the fixture's
    }
    void TearDown() override {
        engine()->end();
        EngineTest::TearDown();
    }
    AudioEngine* engine() { return AudioEngine::getInstance(); }
    std::vector<Op> ops() const {
        std::vector<Op> out;
        for (auto& c : recorder->calls()) out.push_back(c.op);
        return out;
    }

    RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioTest, MusicIsNotPlayingWhilePausedAndResumesOnlyWhatWasPaused) {
    struct Step {
        const char* what;
        std::function<void(AudioEngine*)> act;
        bool playing;
    };
    // The steps run on one engine and each starts from the state the last one left, so their order
    // is part of the test.
    const Step steps[] = {
        {"nothing yet", [](AudioEngine*) {}, false},
        {"resume with nothing paused", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, false},
        {"play", [](AudioEngine* a) { a->playBackgroundMusic("menu.mp3", true); }, true},
        {"pause", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false},
        {"pause again", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false},
        {"resume", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, true},
        {"play then pause at once",
         [](AudioEngine* a) {
             a->playBackgroundMusic("battle.mp3", true);
             a->pauseBackgroundMusic();
         },
         false},
        {"resume the paused track", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, true},
        {"stop", [](AudioEngine* a) { a->stopBackgroundMusic(); }, false},
        {"resume after stop", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, false},
    };
    for (const Step& s : steps) {
        s.act(engine());
        EXPECT_EQ(engine()->isBackgroundMusicPlaying(), s.playing) << s.what;
    }
    EXPECT_EQ(recorder->lastMusic(), "battle.mp3");
    // Resuming with nothing paused, pausing twice and resuming after a stop are settled in the
    // engine and never reach the back-end, so only seven calls are listed.
    EXPECT_EQ(ops(), (std::vector<Op>{Op::PlayMusic, Op::PauseMusic, Op::ResumeMusic, Op::PlayMusic, Op::PauseMusic,
                                      Op::ResumeMusic, Op::StopMusic}));

    engine()->playBackgroundMusic("menu.mp3", false);
    EXPECT_FALSE(recorder->calls().back().loop);
    recorder->finishMusic();
    EXPECT_FALSE(engine()->isBackgroundMusicPlaying()) << "a track that ended is not playing";
}

TEST_F(AudioTest, EffectsAreRecordedAndMissingFilesAreLoggedOnceNeverFatal) {
    EXPECT_NE(engine()->playEffect("button.mp3"), 0u);
    engine()->playEffect("touch.mp3");
    engine()->playEffect("button.mp3");
    EXPECT_EQ(recorder->effectCount("button.mp3"), 2);
    EXPECT_EQ(recorder->effects(), (std::vector<std::string>{"button.mp3", "touch.mp3", "button.mp3"}));

    EXPECT_EQ(engine()->playEffect("nothere.mp3"), 0u);
    engine()->playEffect("nothere.mp3");
    int lines = 0;
    for (auto& l : logLines) lines += l.find("sound file not found: nothere.mp3") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The back-end is told about a missing file too, marked as not found, although the log keeps
    // to one line for it.
    EXPECT_FALSE(recorder->calls().back().found);

    engine()->playBackgroundMusic("menu.mp3");
    engine()->playBackgroundMusic("nomusic.mp3");
    EXPECT_FALSE(engine()->isBackgroundMusicPlaying()) << "a missing track replaces the old one with silence";
    EXPECT_TRUE(logged("sound file not found: nomusic.mp3"));
}

TEST_F(AudioTest, VolumesAreClampedAndSurviveABackendChange) {
    engine()->setBackgroundMusicVolume(1.7f);
    engine()->setEffectsVolume(-0.2f);
    EXPECT_FLOAT_EQ(engine()->getBackgroundMusicVolume(), 1.f);
    EXPECT_FLOAT_EQ(engine()->getEffectsVolume(), 0.f);
    engine()->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(recorder->calls().back().volume, 0.25f);

    auto next = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* r = next.get();
    engine()->setBackend(std::move(next));
    // A new back-end is given both stored volumes at once, music first, so a swap does not lose
    // the settings.
    ASSERT_EQ(r->calls().size(), 2u);
    EXPECT_FLOAT_EQ(r->calls()[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(r->calls()[1].volume, 0.f);
    engine()->setEffectsVolume(0.5f);  // leave the shared engine as it started
    engine()->setBackgroundMusicVolume(1.f);
}

// The real back-end, on SDL's dummy driver and with no usable driver at all: same state, no crash.
TEST_F(AudioTest, TheMixerBackendWorksSilentlyWithOrWithoutADevice) {
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        // The variable has to be set before the mixer opens its device, since SDL reads it when
        // audio starts. The null back-end passed next makes the engine use the real mixer.
        setenv("SDL_AUDIODRIVER", driver, 1);
        engine()->setBackend(nullptr);
        engine()->preloadBackgroundMusic("menu.mp3");
        engine()->preloadEffect("button.mp3");
        engine()->playBackgroundMusic("menu.mp3", true);
        EXPECT_TRUE(engine()->isBackgroundMusicPlaying());
        engine()->pauseBackgroundMusic();
        EXPECT_FALSE(engine()->isBackgroundMusicPlaying());
        engine()->resumeBackgroundMusic();
        EXPECT_TRUE(engine()->isBackgroundMusicPlaying());
        // Music counts as playing even with no device, but an effect gets an id only when it can
        // be started, so the unusable driver must give 0.
        EXPECT_EQ(engine()->playEffect("button.mp3") != 0, std::string(driver) == "dummy");
        engine()->playEffect("touch.mp3");
        engine()->playEffect("nothere.mp3");
        engine()->setEffectsVolume(0.5f);
        engine()->playBackgroundMusic("battle.mp3", true);
        EXPECT_TRUE(engine()->isBackgroundMusicPlaying());
        engine()->stopBackgroundMusic();
        EXPECT_FALSE(engine()->isBackgroundMusicPlaying());
        engine()->end();
    }
    EXPECT_TRUE(logged("staying silent"));
    // WAV data under an .mp3 name must not produce this line, which is how the test shows that
    // files are read by content.
    EXPECT_FALSE(logged("cannot load"));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine()->setEffectsVolume(1.f);
}

}  // namespace
