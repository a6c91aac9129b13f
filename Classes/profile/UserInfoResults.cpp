/*
 * Stores a won story level in the profile and turns such a win into one line of text and back.
 * recordStoryWin works out stars and stamina from the old record, writes the new one and returns
 * the stamina paid. decodeStoryWin checks ranges as well as form.
 */
#include "profile/UserInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"

int UserInfo::winHpReward(int level, int oldStars) {
    if (level < 4 || oldStars == 3) return 0;
    // No earlier star or one star pays 5; the stars of the new win play no part.
    return oldStars == 2 ? 2 : 5;
}

int UserInfo::recordStoryWin(const StoryWin& win) {
    WriteBatch batch;
    const int level = win.level;
    if (level < 4 && level == getJxlv()) setJxlv(level + 1);
    // Read before setLevelData stores the new result: 1 old star and 3 now add 2.
    const int oldStars = std::max(0, getLevelData(level).first);
    addAllStars(std::max(0, win.stars - oldStars));
    const int reward = winHpReward(level, oldStars);
    setLevelData(level, win.score, win.stars);
    setMaxScore(static_cast<int>(win.score));
    // Past the last level there is nothing to unlock: the map and the bag offer only levels with data.
    if (level == getGameLevel() && level < kLastStoryLevel) setGameLevel(level + 1);
    if (win.coins >= 1) addGameMoney(win.coins);
    if (reward > 0) addGameHp(reward);
    return reward;
}

std::string UserInfo::encodeStoryWin(const StoryWin& win) {
    return eng::format("%d %.2f %d %.2f", win.level, win.score, win.stars, win.coins);
}

bool UserInfo::decodeStoryWin(const std::string& text, StoryWin& win) {
    StoryWin w;
    int used = -1;
    // %n records how far the scan got, so "3 10.00 2 5.00x" is refused for its last letter.
    if (std::sscanf(text.c_str(), "%d %f %d %f%n", &w.level, &w.score, &w.stars, &w.coins, &used) != 4 ||
        used != static_cast<int>(text.size()))
        return false;
    const bool sane = w.level >= 1 && w.level <= kLastStoryLevel && w.stars >= 0 && w.stars <= 3 &&
                      std::isfinite(w.score) && w.score >= 0 && std::isfinite(w.coins) && w.coins >= 0;
    if (!sane) return false;
    win = w;
    return true;
}
