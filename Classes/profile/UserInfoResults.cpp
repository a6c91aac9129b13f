#include "profile/UserInfo.h"

#include <algorithm>

int UserInfo::winHpReward(int level, int oldStars) {
    if (level < 4 || oldStars == 3) return 0;
    return oldStars == 2 ? 2 : 5;
}

int UserInfo::recordStoryWin(const StoryWin& win) {
    WriteBatch batch;
    const int level = win.level;
    if (level < 4 && level == getJxlv()) setJxlv(level + 1);
    const int oldStars = std::max(0, getLevelData(level).first);
    addAllStars(std::max(0, win.stars - oldStars));
    const int reward = winHpReward(level, oldStars);
    setLevelData(level, win.score, win.stars);
    if (level == getGameLevel()) setGameLevel(level + 1);
    if (win.coins >= 1) addGameMoney(win.coins);
    if (reward > 0) addGameHp(reward);
    return reward;
}
