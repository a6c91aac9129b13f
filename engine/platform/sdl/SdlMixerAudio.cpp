/*
 * Plays music and effects through SDL_mixer, opening the device on demand. Preload and play calls
 * go through music() or chunk(), which call ensureOpen() and then look the path up in a cache, so
 * a path is tried once and its result kept. device_ leaves Closed for Open or Failed and does not
 * go back, and the pause, stop and volume calls reach the mixer only while it is Open. Volumes set
 * earlier wait in the fields.
 */
#include "engine/platform/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"

namespace eng {

namespace {
// Rounds to the nearest step of the mixer's scale, whose maximum is 128: 0.3 gives 38.4 + 0.5, cut
// to 38.
int mixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

SdlMixerAudio::~SdlMixerAudio() {
    // The caches are filled only after a successful open, so there is nothing to free otherwise.
    if (device_ != Device::Open) return;
    // Playback stops first, and the sounds are freed while the mixer is still open.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, m] : music_) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::ensureOpen() {
    if (device_ != Device::Closed) return device_ == Device::Open;
    // Set before trying, so each early return below leaves Failed and later calls neither retry
    // nor log again.
    device_ = Device::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("Audio: no audio device (%s); staying silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);  // mp3 support may be built in; a failure here shows when a file loads
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarn("Audio: cannot open the audio device (%s); staying silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    device_ = Device::Open;
    // Channels must exist by now: the -1 below reaches only those already allocated.
    Mix_VolumeMusic(mixVolume(musicVolume_));
    Mix_Volume(-1, mixVolume(effectsVolume_));
    return true;
}

Mix_Music* SdlMixerAudio::music(const Sound& s) {
    if (!s.found() || !ensureOpen()) return nullptr;
    auto it = music_.find(s.path);
    if (it != music_.end()) return it->second;
    // Decoder by content, not by name: a ".mp3" may hold another format the mixer reads.
    SDL_RWops* file = SDL_RWFromFile(s.path.c_str(), "rb");
    // The 1 makes the mixer close the file itself, whether or not loading succeeds.
    Mix_Music* m = file ? Mix_LoadMUS_RW(file, 1) : nullptr;
    if (!m) logError("Audio: cannot load music %s: %s", s.name.c_str(), Mix_GetError());
    music_[s.path] = m;  // a file that failed stays failed: logged once
    return m;
}

Mix_Chunk* SdlMixerAudio::chunk(const Sound& s) {
    if (!s.found() || !ensureOpen()) return nullptr;
    auto it = chunks_.find(s.path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(s.path.c_str());
    if (!c) logError("Audio: cannot load effect %s: %s", s.name.c_str(), Mix_GetError());
    chunks_[s.path] = c;
    return c;
}

void SdlMixerAudio::playMusic(const Sound& s, bool loop) {
    Mix_Music* m = music(s);
    // Runs even when m is null, so a missing or broken track still ends the one before it.
    if (device_ == Device::Open) Mix_HaltMusic();
    if (m && Mix_PlayMusic(m, loop ? -1 : 0) != 0) logError("Audio: cannot play %s: %s", s.name.c_str(), Mix_GetError());
}

void SdlMixerAudio::pauseMusic() {
    if (device_ == Device::Open) Mix_PauseMusic();
}

void SdlMixerAudio::resumeMusic() {
    if (device_ == Device::Open) Mix_ResumeMusic();
}

void SdlMixerAudio::stopMusic() {
    if (device_ == Device::Open) Mix_HaltMusic();
}

// Paused music counts as active too, since Mix_PlayingMusic() does not look at pausing.
bool SdlMixerAudio::musicActive() const {
    // Without a device the state is kept by AudioEngine alone: silent music still "plays".
    return device_ != Device::Open || Mix_PlayingMusic() != 0;
}

unsigned SdlMixerAudio::playEffect(const Sound& s) {
    Mix_Chunk* c = chunk(s);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, 0);
    // Shifted by one so that 0 can mean "not played": channel 0 returns 1, and with all 16
    // channels busy the mixer's -1 returns 0.
    return channel < 0 ? 0 : static_cast<unsigned>(channel) + 1;
}

void SdlMixerAudio::stopAllEffects() {
    if (device_ == Device::Open) Mix_HaltChannel(-1);
}

void SdlMixerAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (device_ == Device::Open) Mix_VolumeMusic(mixVolume(volume));
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    if (device_ == Device::Open) Mix_Volume(-1, mixVolume(volume));
}

}  // namespace eng
