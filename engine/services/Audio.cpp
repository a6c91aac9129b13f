/*
 * Keeps the music state on top of a replaceable back-end that makes the sound, and implements the
 * recorder that notes calls for tests. A play request goes through resolve(), which turns a name
 * into a Sound, and then to getBackend(), which creates the SDL back-end on first use. state_
 * decides whether stop, pause and resume reach the back-end at all, while the volumes live in the
 * engine and are pushed to each new back-end.
 */
#include "engine/services/Audio.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/sdl/SdlMixerAudio.h"

namespace eng {

// --- recorder --------------------------------------------------------------------------------------

void RecordingAudioBackend::playMusic(const Sound& s, bool loop) {
    add(Op::PlayMusic, s.name, s.found(), loop);
    // A file that was not found leaves no track active, even if one was before, in line with the
    // Stopped state the engine sets.
    musicActive_ = s.found();
}

void RecordingAudioBackend::stopMusic() {
    add(Op::StopMusic);
    musicActive_ = false;
}

unsigned RecordingAudioBackend::playEffect(const Sound& s) {
    add(Op::PlayEffect, s.name, s.found());
    // Ids count up from 1, so 0 stays free to mean that nothing plays; a file that was not found
    // uses up no id.
    return s.found() ? ++nextEffect_ : 0;
}

int RecordingAudioBackend::effectCount(const std::string& file) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const Call& c) { return c.op == Op::PlayEffect && c.file == file; }));
}

std::vector<std::string> RecordingAudioBackend::effects() const {
    std::vector<std::string> out;
    for (auto& c : calls_)
        if (c.op == Op::PlayEffect) out.push_back(c.file);
    return out;
}

std::string RecordingAudioBackend::lastMusic() const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->op == Op::PlayMusic) return it->file;
    return {};
}

// --- engine ----------------------------------------------------------------------------------------

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine* engine = new AudioEngine();
    return engine;
}

AudioBackend* AudioEngine::getBackend() {
    if (!backend_) {
        backend_ = std::make_unique<SdlMixerAudio>();
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
    return backend_.get();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) backend_->stopMusic();
    backend_ = std::move(backend);
    state_ = MusicState::Stopped;
    music_.clear();
    // Forgetting the names lets a file that is still missing be logged once more under the new
    // back-end.
    reportedMissing_.clear();
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

RecordingAudioBackend* AudioEngine::installRecorder() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    // Taken before the move. The engine owns the recorder, so the pointer is valid until the next
    // setBackend() or end().
    RecordingAudioBackend* r = recorder.get();
    setBackend(std::move(recorder));
    r->clear();  // the volume calls made while installing are not the game's
    return r;
}

void AudioEngine::end() {
    // Returns early when already stopped, so no back-end is created just to be destroyed. music_
    // and the volumes survive end().
    stopBackgroundMusic();
    backend_.reset();
    state_ = MusicState::Stopped;
}

Sound AudioEngine::resolve(const std::string& file) {
    Sound s{file, FileUtils::getInstance()->fullPathForFilename(file)};
    // insert().second is true only for a name not yet in the set, which limits the log to one line
    // per name.
    if (!s.found() && reportedMissing_.insert(file).second) logError("Audio: sound file not found: %s", file.c_str());
    return s;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Sound s = resolve(file);
    getBackend()->playMusic(s, loop);
    music_ = file;
    // With a missing file the state is Stopped, so a later pause or resume does nothing.
    state_ = s.found() ? MusicState::Playing : MusicState::Stopped;
}

void AudioEngine::stopBackgroundMusic() {
    if (state_ == MusicState::Stopped) return;
    getBackend()->stopMusic();
    state_ = MusicState::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    if (state_ != MusicState::Playing) return;
    getBackend()->pauseMusic();
    state_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (state_ != MusicState::Paused) return;
    getBackend()->resumeMusic();
    state_ = MusicState::Playing;
}

bool AudioEngine::isBackgroundMusicPlaying() {
    // state_ stays Playing when a non-looping track runs out, so the back-end has the last word.
    return state_ == MusicState::Playing && getBackend()->musicActive();
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) { getBackend()->preloadMusic(resolve(file)); }

unsigned AudioEngine::playEffect(const std::string& file) { return getBackend()->playEffect(resolve(file)); }

void AudioEngine::preloadEffect(const std::string& file) { getBackend()->preloadEffect(resolve(file)); }

void AudioEngine::stopAllEffects() { getBackend()->stopAllEffects(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // 1.5 is stored as 1 and -0.2 as 0.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    getBackend()->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    getBackend()->setEffectsVolume(effectsVolume_);
}

}  // namespace eng
