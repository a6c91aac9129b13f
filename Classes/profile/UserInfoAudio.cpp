// Music by tag, effects, and the two player switches: every sound of the game goes through here so
// the switches hold everywhere.
#include "profile/UserInfo.h"

#include <array>

#include "engine/base/Log.h"
#include "engine/services/Audio.h"

namespace {

constexpr std::array<const char*, 11> kMusicByTag = {
    "bubblemusic_mainBg.mp3",     "bubblemusic_atkBg.mp3", "bubblemusic_noEndBg.mp3", "bubblemusic_storyBg.mp3",
    "cg_sound1.mp3",              "bubblemusic_mapBg.mp3", "bubblemusic_onelevelBg.mp3", "sussce_over.mp3",
    "cg_sound2.mp3",              "cg_sound3.mp3",         "bubblemusic_shopBg.mp3",
};

// The main-menu music is not preloaded.
constexpr std::array<const char*, 11> kPreloadedMusic = {
    "cg_sound1.mp3",           "cg_sound2.mp3",         "cg_sound3.mp3",
    "bubblemusic_atkBg.mp3",   "bubblemusic_noEndBg.mp3", "bubblemusic_storyBg.mp3",
    "bubblemusic_cgBg.mp3",    "bubblemusic_mapBg.mp3", "bubblemusic_onelevelBg.mp3",
    "sussce_over.mp3",         "bubblemusic_shopBg.mp3",
};

eng::AudioEngine& audio() { return *eng::AudioEngine::getInstance(); }

}  // namespace

std::string UserInfo::musicFileForTag(int tag) {
    if (tag < 0 || tag >= static_cast<int>(kMusicByTag.size())) return {};
    return kMusicByTag[static_cast<std::size_t>(tag)];
}

void UserInfo::runMusicByTAG(int tag) {
    const std::string file = musicFileForTag(tag);
    if (file.empty()) {
        eng::logError("audio: no music has the tag %d", tag);
        return;
    }
    if (!m_musicPreloaded) preloadMusic();
    audio().playBackgroundMusic(file, true);
    // Always loaded and positioned, so switching music on later resumes it.
    if (!m_musicOn) audio().pauseBackgroundMusic();
}

void UserInfo::playEffect(const std::string& file) {
    if (m_soundOn) audio().playEffect(file);
}

void UserInfo::pauseMusicOrSound(int) { audio().pauseBackgroundMusic(); }

void UserInfo::resumeMusicOrSound(int) {
    if (m_musicOn) audio().resumeBackgroundMusic();
}

bool UserInfo::isMusicRunning() { return audio().isBackgroundMusicPlaying(); }

void UserInfo::preloadMusic() {
    for (const char* file : kPreloadedMusic) audio().preloadBackgroundMusic(file);
    m_musicPreloaded = true;
}

void UserInfo::setMusicOn(bool on) {
    setMusicSwitch(on);
    if (on) resumeMusicOrSound(1);
    else pauseMusicOrSound(1);
}

void UserInfo::setSoundOn(bool on) {
    if (on) {
        playEffect("button.mp3");  // still silent: the switch turns on after it
        setSoundSwitch(true);
        resumeMusicOrSound(2);
    } else {
        setSoundSwitch(false);
        pauseMusicOrSound(2);
    }
}
