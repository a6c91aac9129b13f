#pragma once
// Background music and sound effects. AudioEngine keeps the music state (what plays, paused or
// not) and finds files by name; a back-end makes the sound: SDL2_mixer on the desktop, a recorder in
// tests and headless runs. A missing file is logged (once per name) and stays silent.
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

// A sound as the game names it, and where FileUtils found it ("" when it was not found).
struct Sound {
    std::string name;
    std::string path;
    bool found() const { return !path.empty(); }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const Sound& s) = 0;
    virtual void playMusic(const Sound& s, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // True while a track is started and not finished, paused or not.
    virtual bool musicActive() const = 0;
    virtual void preloadEffect(const Sound& s) = 0;
    // Returns an id for the playing effect, 0 when nothing plays.
    virtual unsigned playEffect(const Sound& s) = 0;
    virtual void stopAllEffects() = 0;
    // 0..1
    virtual void setMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

// Makes no sound and opens no device: headless runs and command-line tools.
class SilentAudioBackend : public AudioBackend {
public:
    void preloadMusic(const Sound&) override {}
    void playMusic(const Sound&, bool loop) override { active_ = true; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    void stopMusic() override { active_ = false; }
    bool musicActive() const override { return active_; }
    void preloadEffect(const Sound&) override {}
    unsigned playEffect(const Sound&) override { return 0; }
    void stopAllEffects() override {}
    void setMusicVolume(float) override {}
    void setEffectsVolume(float) override {}

private:
    bool active_ = false;
};

// Records every call, so tests can assert what was played; makes no sound.
class RecordingAudioBackend : public AudioBackend {
public:
    enum class Op { PreloadMusic, PlayMusic, PauseMusic, ResumeMusic, StopMusic, PreloadEffect, PlayEffect,
                    StopAllEffects, MusicVolume, EffectsVolume };
    struct Call {
        Op op;
        std::string file;  // as the game named it
        bool found = false;
        bool loop = false;
        float volume = 0;
    };

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // How many times an effect was played.
    int effectCount(const std::string& file) const;
    bool playedEffect(const std::string& file) const { return effectCount(file) > 0; }
    // Names of the effects played, in order.
    std::vector<std::string> effects() const;
    // The last track started ("" when none).
    std::string lastMusic() const;
    // Makes the current track end as a non-looping track would.
    void finishMusic() { musicActive_ = false; }

    void preloadMusic(const Sound& s) override { add(Op::PreloadMusic, s.name, s.found()); }
    void playMusic(const Sound& s, bool loop) override;
    void pauseMusic() override { add(Op::PauseMusic); }
    void resumeMusic() override { add(Op::ResumeMusic); }
    void stopMusic() override;
    bool musicActive() const override { return musicActive_; }
    void preloadEffect(const Sound& s) override { add(Op::PreloadEffect, s.name, s.found()); }
    unsigned playEffect(const Sound& s) override;
    void stopAllEffects() override { add(Op::StopAllEffects); }
    void setMusicVolume(float v) override { add(Op::MusicVolume, {}, false, false, v); }
    void setEffectsVolume(float v) override { add(Op::EffectsVolume, {}, false, false, v); }

private:
    void add(Op op, std::string file = {}, bool found = false, bool loop = false, float volume = 0) {
        calls_.push_back(Call{op, std::move(file), found, loop, volume});
    }
    std::vector<Call> calls_;
    bool musicActive_ = false;
    unsigned nextEffect_ = 0;
};

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Replaces the back-end (null: SDL2_mixer); the music state starts over, volumes carry over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // Installs a fresh recorder and returns it (tests).
    RecordingAudioBackend* installRecorder();
    AudioBackend* getBackend();

    // Replaces whatever plays. loop: start again at the end.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    // Continues paused music; does nothing when the music was stopped or never started.
    void resumeBackgroundMusic();
    // False while paused, stopped, or after a non-looping track ended.
    bool isBackgroundMusicPlaying();
    void preloadBackgroundMusic(const std::string& file);
    const std::string& getBackgroundMusic() const { return music_; }

    unsigned playEffect(const std::string& file);
    void preloadEffect(const std::string& file);
    void stopAllEffects();

    // 0..1, clamped.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Stops everything and releases the back-end (the device); the next call starts again.
    void end();

private:
    AudioEngine() = default;
    Sound resolve(const std::string& file);

    enum class MusicState { Stopped, Playing, Paused };
    std::unique_ptr<AudioBackend> backend_;
    MusicState state_ = MusicState::Stopped;
    std::string music_;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    std::set<std::string> reportedMissing_;
};

}  // namespace eng
