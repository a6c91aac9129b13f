// Stamina: regeneration by the clock from a stored local-time moment, spending and rewards, and the
// server's clock.
#include "profile/UserInfo.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace {

constexpr int kDaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Years past this are stored garbage; clamping keeps the day numbers inside an int.
constexpr int kLastYear = 100000;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Leap years in [1, y].
int64_t leapsThrough(int64_t y) { return y / 4 - y / 100 + y / 400; }

}  // namespace

int UserInfo::timeSum(int year, int month, int day) {
    if (year < 1900) {
        eng::log("时间低于1900！！");
        return 0;
    }
    year = std::min(year, kLastYear);
    month = std::clamp(month, 1, 12);
    // Days of the whole years 1900 .. year-1.
    int64_t sum = static_cast<int64_t>(year - 1900) * 365 + (leapsThrough(year - 1) - leapsThrough(1899));
    for (int m = 1; m < month; ++m) sum += (m == 2 && isLeap(year)) ? 29 : kDaysInMonth[m];
    return static_cast<int>(sum + day);
}

void UserInfo::setServerTime(int64_t ms) {
    m_serverTime = ms;
    if (ms <= 0) return;
    m_serverClockOffset = ms / 1000 - eng::Clock::get().now();
    m_serverClockKnown = true;
}

int64_t UserInfo::staminaNow() const {
    int64_t now = eng::Clock::get().now();
    return m_serverClockKnown ? now + m_serverClockOffset : now;
}

int64_t UserInfo::getTimeSub() {
    const eng::LocalTime now = eng::Clock::get().localTime(staminaNow());
    if (!getClockStarted()) {
        setClockMoment({now.year, now.month, now.day, now.hour, now.minute, now.second});
        return 0;
    }
    const ClockMoment old = getClockMoment();
    const int64_t newDays = timeSum(now.year, now.month, now.day);
    const int64_t oldDays = timeSum(old.year, old.month, old.day);
    eng::log("获取时间。。oldTime::%d:%d:%d:...%d:%d:%d", old.year, old.month, old.day, old.hour, old.minute, old.second);
    eng::log("获取时间。。nowTime::%d:%d:%d:...%d:%d:%d", now.year, now.month, now.day, now.hour, now.minute, now.second);
    if (newDays - oldDays < 0) {
        eng::log("本地时间出错！！");
        return 0;
    }
    // Hours are linear here, so a stored HOUR of -1 (just after midnight) stays exact.
    const int64_t oldMins = oldDays * 1440 + int64_t{old.hour} * 60 + old.minute;
    const int64_t newMins = newDays * 1440 + int64_t{now.hour} * 60 + now.minute;
    return (newMins - oldMins) * 60 + now.second - old.second;
}

void UserInfo::setTime(int t) {
    t = std::clamp(t, 0, kHpPeriod - 1);
    const eng::LocalTime now = eng::Clock::get().localTime(staminaNow());
    ClockMoment m{now.year, now.month, now.day, now.hour, now.minute, now.second};
    // The day is never borrowed from: just after midnight the hour becomes -1.
    m.second -= t % 60;
    const int minuteBorrow = m.second < 0 ? 1 : 0;
    if (minuteBorrow) m.second += 60;
    m.minute -= t / 60 + minuteBorrow;
    const int hourBorrow = m.minute < 0 ? 1 : 0;
    if (hourBorrow) m.minute += 60;
    m.hour -= hourBorrow;
    eng::log("设置时间::%d:%d:%d:...%d:%d:%d", m.year, m.month, m.day, m.hour, m.minute, m.second);
    setClockMoment(m);
}

void UserInfo::keepStaminaPhase(int64_t elapsed) {
    if (elapsed < 0) eng::log("本地时间出错！！");
    setTime(elapsed < 0 ? 0 : static_cast<int>(elapsed % kHpPeriod));
}

bool UserInfo::addGameHp(int d) {
    if (d < 0) eng::log("体力减少：%d", d);
    else eng::log("体力增加:%d", d);
    int hp = getGameHp();
    int64_t elapsed = getTimeSub();
    // The periods regenerated since the last refresh are credited first, so a spell in the
    // background followed by a spend loses nothing.
    if (hp < kHpRegenCeiling && elapsed >= kHpPeriod) {
        const int64_t regenerated = std::min<int64_t>(hp + elapsed / kHpPeriod, kHpRegenCeiling);
        if (regenerated >= kHpRegenCeiling) elapsed = 0;  // full: the next period starts from now
        hp = static_cast<int>(regenerated);
    }
    const int64_t v = int64_t{hp} + d;
    if (v < 0) {
        eng::logWarn("profile: %d stamina cannot pay %d", hp, -d);
        return false;
    }
    WriteBatch batch;  // the stamina and its moment commit together
    setGameHp(static_cast<int>(std::min<int64_t>(v, kMaxGameHp)));
    keepStaminaPhase(elapsed);
    return true;
}

UserInfo::StaminaState UserInfo::refreshStamina() {
    const int stored = getGameHp();
    int hp = stored;
    int rem = 0;
    if (hp < kHpRegenCeiling) {
        const int64_t s = getTimeSub();
        // Inside the running period nothing changes: the headers' ticks write nothing.
        if (s >= 0 && s < kHpPeriod) return {hp, kHpPeriod - static_cast<int>(s)};
        if (s < 0) {
            eng::log("本地时间出错！！");
        } else {
            const int64_t credited = hp + s / kHpPeriod;
            if (credited >= kHpRegenCeiling) hp = kHpRegenCeiling;
            else {
                hp = static_cast<int>(credited);
                rem = static_cast<int>(s % kHpPeriod);
            }
        }
    }
    WriteBatch batch;  // the stamina and its moment commit together
    setTime(rem);
    if (hp != stored) setGameHp(hp);
    return {hp, hp < kHpRegenCeiling ? kHpPeriod - rem : 0};
}

int UserInfo::staminaCountdown() {
    if (getGameHp() >= kHpRegenCeiling) return 0;
    const int64_t s = getTimeSub();
    return kHpPeriod - (s < 0 ? 0 : static_cast<int>(s % kHpPeriod));
}

std::string UserInfo::formatCountdown(int seconds) {
    seconds = std::max(seconds, 0);
    return eng::format("%.2d:%.2d", seconds / 60, seconds % 60);
}
