#pragma once
// Music and effects through SDL2_mixer. The audio device opens on the first sound that needs it;
// when it cannot open (no device, a dummy driver that refuses) everything stays silent, logged once.
#include <map>
#include <string>

#include "engine/services/Audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlMixerAudio : public AudioBackend {
public:
    ~SdlMixerAudio() override;

    void preloadMusic(const Sound& s) override { music(s); }
    void playMusic(const Sound& s, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool musicActive() const override;
    void preloadEffect(const Sound& s) override { chunk(s); }
    unsigned playEffect(const Sound& s) override;
    void stopAllEffects() override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

private:
    bool ensureOpen();
    _Mix_Music* music(const Sound& s);
    Mix_Chunk* chunk(const Sound& s);

    enum class Device { Closed, Open, Failed };
    Device device_ = Device::Closed;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    std::map<std::string, _Mix_Music*> music_;  // by path; loaded once, kept for replays
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace eng
