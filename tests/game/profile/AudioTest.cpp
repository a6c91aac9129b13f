// Music by tag and the two switches: music off keeps the track loaded but paused, sound off pauses
// the music as well, and tags outside the table change nothing.
#include <gtest/gtest.h>

#include "ProfileFixture.h"

namespace {

using Op = eng::RecordingAudioBackend::Op;

class AudioTest : public ProfileTest {};

TEST_F(AudioTest, MusicOffKeepsTheTrackPausedUntilSwitchedOn) {
    UserInfo& p = profile();
    p.setMusicOn(false);
    p.runMusicByTAG(5);
    EXPECT_EQ(audio->lastMusic(), "bubblemusic_mapBg.mp3");
    EXPECT_FALSE(p.isMusicRunning());
    p.setMusicOn(true);
    EXPECT_TRUE(p.isMusicRunning());
    EXPECT_TRUE(restart().m_musicOn);  // the switch is stored
}

TEST_F(AudioTest, SoundSwitchPausesTheMusicAndResumesItOnlyWithMusicOn) {
    UserInfo& p = profile();
    p.runMusicByTAG(0);
    p.setSoundOn(false);
    EXPECT_FALSE(p.isMusicRunning());
    p.playEffect("button.mp3");
    p.setSoundOn(true);
    EXPECT_FALSE(audio->playedEffect("button.mp3"));  // both silent: sound was off
    EXPECT_TRUE(p.isMusicRunning());
    p.playEffect("button.mp3");
    EXPECT_EQ(audio->effectCount("button.mp3"), 1);

    p.setMusicOn(false);
    p.setSoundOn(false);
    p.setSoundOn(true);
    EXPECT_FALSE(p.isMusicRunning());
}

TEST_F(AudioTest, TagsOutsideTheTableAndPreloadingOnce) {
    UserInfo& p = profile();
    for (int tag : {-1, 11, 1000}) {
        p.runMusicByTAG(tag);
        EXPECT_EQ(UserInfo::musicFileForTag(tag), "");
    }
    EXPECT_EQ(audio->lastMusic(), "");
    EXPECT_TRUE(logged("no music has the tag 11"));

    p.runMusicByTAG(4);
    p.runMusicByTAG(10);
    int preloads = 0;
    for (const auto& c : audio->calls()) preloads += c.op == Op::PreloadMusic;
    EXPECT_EQ(preloads, 11);  // the list once, without the main-menu music
    EXPECT_EQ(audio->lastMusic(), "bubblemusic_shopBg.mp3");
}

}  // namespace
