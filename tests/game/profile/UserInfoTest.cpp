// The profile: first run, level records, currencies, records in every value format, and what a
// value in the wrong format reads as.
#include <gtest/gtest.h>

#include <set>

#include "profile/UserInfo.h"
#include "engine/services/KeyValueStore.h"
#include "support/EngineTest.h"

namespace {

// The tests read and write the same data from two sides: through the profile's accessors and
// through the key-value store beneath them. Crossing the two pins down key names and stored types
// as well as returned values. The shared profile object is dropped before and after each test, and
// each test begins with profile(), whose first call over an empty store fills in the defaults.
// restart() builds a new object over the same store, which tells what was saved from what was
// merely held in members.
class UserInfoTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first; the reset then discards any profile object left from
        // before, so the first profile() of a test builds a new one.
        EngineTest::SetUp();
        UserInfo::resetShared();
    }
    void TearDown() override {
        // The reverse order of SetUp: the profile goes while what the base fixture provides is
        // still there.
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    UserInfo& profile() { return *UserInfo::shardUserInfo(); }
    eng::KeyValueStore& kv() { return *eng::KeyValueStore::getInstance(); }
    // A fresh profile object over the same store, as at the next start of the game.
    UserInfo& restart() {
        UserInfo::resetShared();
        // Cleared before the new object is built, so that logged() sees only what the restart
        // itself writes.
        logLines.clear();
        return profile();
    }
};

TEST_F(UserInfoTest, FirstRunStoresDefaultsAndLaterRunsKeepThem) {
    UserInfo& p = profile();
    // This line marks a first run; a start over a filled store logs the other message, checked
    // after restart() below.
    EXPECT_TRUE(logged("第一次本地化文件"));
    EXPECT_EQ(kv().getIntegerForKey("isHaveSaveFile", 0), 1);
    EXPECT_TRUE(kv().getBoolForKey("opMusic", false));
    EXPECT_TRUE(kv().getBoolForKey("opSoundEffect", false));
    EXPECT_TRUE(p.m_musicOn);
    EXPECT_TRUE(p.m_soundOn);
    EXPECT_EQ(p.getGameHp(), 30);
    EXPECT_EQ(p.getGameMoney(), 0.f);
    EXPECT_EQ(p.getGameZuan(), 0);
    EXPECT_EQ(p.getGameLevel(), 1);
    EXPECT_EQ(p.getUserName(), "moren");
    EXPECT_EQ(p.getUserIcon(), "touxiang_01.png");
    EXPECT_EQ(kv().getStringForKey("user_Name", ""), "moren");  // the default is stored when read
    EXPECT_EQ(p.getUserIconId(), 1);
    EXPECT_EQ(p.getJxlv(), 1);
    // The number of fields is part of each format: 7 for a car, 12 for PAO_Info, 9 for Mao_Info
    // and 11 for CHENGJIU_INFO. The wrong-format test below breaks just these counts.
    EXPECT_EQ(p.getCarInfo(1), "1,0,0,0,0,0,0");
    EXPECT_EQ(p.getPaoInfo(), "1,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(p.getMaoInfo(), "0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(p.getChengjiuData(), "0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(p.getlockLibaoVecInfo(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(p.m_userName, "moren");
    EXPECT_EQ(p.m_playModel, -1);
    EXPECT_EQ(p.m_curLevel, 1);
    EXPECT_EQ(p.getBubbleSheet(), "allBubbles01");
    EXPECT_EQ(http->countSent("getEnter"), 1u);  // no id yet: the login is asked for

    // Four values are changed through their setters here and looked for again after the restart.
    // The balance starts at 0, so the 250 added is the whole sum expected later.
    p.setMusicSwitch(false);
    p.setGameLevel(7);
    p.addGameMoney(250);
    // A stored id is what makes the next start skip the login request that the first run sent.
    p.setUserId(4242);
    // Forgets the first run's request, so that the count of 0 below speaks of the second start
    // alone.
    http->clearSent();
    // From here on use only the new reference: p refers to the object that restart() has reset.
    UserInfo& again = restart();
    EXPECT_TRUE(logged("已存在本地化"));
    EXPECT_EQ(http->countSent("getEnter"), 0u);
    EXPECT_FALSE(again.m_musicOn);
    EXPECT_EQ(again.m_mapLevel, 7);
    EXPECT_EQ(again.m_userId, 4242);
    EXPECT_EQ(again.getGameMoney(), 250.f);
}

// Score and stars are merged separately, each keeping its own maximum, so a record may combine two
// different plays of a level.
TEST_F(UserInfoTest, LevelRecordsKeepTheBestScoreAndStarsIndependently) {
    UserInfo& p = profile();
    EXPECT_EQ(p.getLevelData(5), (std::pair<int, float>{0, 0.f}));
    p.setLevelData(5, 1200.f, 3);
    p.setLevelData(5, 900.f, 1);
    EXPECT_EQ(p.getLevelData(5), (std::pair<int, float>{3, 1200.f}));
    // The stored text has the score first and the stars second, while getLevelData returns the
    // stars first. Swapping either order would misread existing records.
    EXPECT_EQ(kv().getStringForKey("lvdata_5", ""), "1200.000000,3");
    p.setLevelData(6, 500.f, 3);
    p.setLevelData(6, 800.f, 2);  // a higher score with fewer stars raises only the score
    EXPECT_EQ(p.getLevelData(6), (std::pair<int, float>{3, 800.f}));
    p.setLevelData(7, 10.f, 9);  // stars never leave 0..3
    EXPECT_EQ(p.getLevelData(7).first, 3);

    p.addAllStars(5);
    // The star total is a running sum that also takes negative amounts: 5 - 2 = 3. The three
    // maxima below instead ignore a lower value.
    p.addAllStars(-2);
    EXPECT_EQ(p.getAllStarts(), 3);
    p.setMaxScore(900);
    p.setMaxScore(400);
    EXPECT_EQ(p.getMaxScore(), 900);
    p.setMaxZoomNum(12);
    p.setMaxZoomNum(3);
    EXPECT_EQ(p.getMaxZoomNum(), 12);
    p.setMaxDis(88.5f);
    p.setMaxDis(10.f);
    EXPECT_EQ(p.getMaxDis(), 88.5f);
}

TEST_F(UserInfoTest, CurrenciesAddTruncatedAndRefuseToGoNegative) {
    UserInfo& p = profile();
    p.setGameMoney(10.7f);
    // Adding drops the fraction of the old balance but keeps that of the amount: 10.7 becomes 10,
    // and 10 + 0.5 = 10.5.
    EXPECT_TRUE(p.addGameMoney(0.5f));
    EXPECT_FLOAT_EQ(p.getGameMoney(), 10.5f);
    EXPECT_FALSE(p.addGameMoney(-11.f));  // refused: nothing is taken
    // Still 10.5 and not 10: a refused payment writes nothing, not even the truncated balance.
    EXPECT_FLOAT_EQ(p.getGameMoney(), 10.5f);
    // 10.5 is cut to 10, and 10 - 10 = 0 is allowed; only a result below zero is refused.
    EXPECT_TRUE(p.addGameMoney(-10.f));
    EXPECT_FLOAT_EQ(p.getGameMoney(), 0.f);

    // Diamonds are stored as a float but read as an int, so 12.9 gives 12 and exactly 12 can be
    // spent.
    kv().setFloatForKey("gameZuan", 12.9f);
    EXPECT_EQ(p.getGameZuan(), 12);
    EXPECT_TRUE(p.addGameZuan(-12));
    EXPECT_EQ(p.getGameZuan(), 0);
    EXPECT_FALSE(p.addGameZuan(-1));
    EXPECT_TRUE(p.addGameZuan(2147483647));
    // The plain int sum would overflow, as the true total is 4294967294. The check asks only for a
    // result above 2000000000 and leaves the exact upper limit open.
    EXPECT_TRUE(p.addGameZuan(2147483647));  // no wrap-around
    EXPECT_GT(p.getGameZuan(), 2000000000);
    kv().setFloatForKey("gameZuan", -3.f);  // a negative balance reads as none
    EXPECT_EQ(p.getGameZuan(), 0);
    kv().setFloatForKey("gameMoney", -8.f);
    EXPECT_EQ(p.getGameMoney(), 0.f);

    EXPECT_TRUE(p.addGoodData(3, 4));
    // The id ends the key. The fallback of -1 tells a missing key from a stored count.
    EXPECT_EQ(kv().getIntegerForKey("GOOD_2_3", -1), 4);
    EXPECT_FALSE(p.addGoodData(3, -5));
    EXPECT_TRUE(p.addGoodData(3, -4));
    EXPECT_EQ(p.getGoodNumByID(3), 0);
    // Item 19 and getGameChoujiangJuan share one count, so either way of access must see the
    // other's change.
    p.addGoodData(19, 2);
    EXPECT_EQ(p.getGameChoujiangJuan(), 2);

    kv().setFloatForKey("chongzhiMoney", 5.9f);
    p.addChongzhiMoney(6.f);
    // The old sum is truncated here too: 5.9 becomes 5, and 5 + 6 = 11 rather than 11.9.
    EXPECT_FLOAT_EQ(p.getChongzhiMoney(), 11.f);

    p.setGameHp(500);
    // The setter caps stamina at 120, so the next step gives 120 - 5 = 115, and the m_gameHp
    // mirror has to follow.
    EXPECT_EQ(p.getGameHp(), 120);
    p.addGameHp(-5);
    EXPECT_EQ(p.getGameHp(), 115);
    EXPECT_EQ(p.m_gameHp, 115);
}

TEST_F(UserInfoTest, ValuesInTheWrongFormatReadAsTheirDefaults) {
    UserInfo& p = profile();
    // The rows break the formats in different ways: a missing field, letters in place of a number,
    // "nan" (which common float parsers accept), too few or too many fields, a wrong separator,
    // letters after digits, and a number too large for 64 bits.
    struct Case {
        const char* key;
        const char* stored;
    } cases[] = {
        {"lvdata_5", "abc"},        {"lvdata_5", "12.5"},        {"lvdata_5", "12.5,x"},
        {"lvdata_5", "nan,2"},      {"CAR1_Info", "1,2"},        {"CAR1_Info", "1,0,0,0,0,0,0,0"},
        {"CAR1_Info", "a,0,0,0,0,0,0"}, {"PAO_Info", ""},        {"Mao_Info", "0;0;0;0;0;0;0;0;0"},
        {"CHENGJIU_INFO", "1,2,3"}, {"lockStr12", "1,1"},        {"QianFirst_time", "12ab"},
        {"Qian_time", "99999999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        kv().setStringForKey(c.key, c.stored);
        // Several rows share a key, so a line left from an earlier row would satisfy the log check
        // at the end of the loop.
        logLines.clear();
        // Held as a std::string so that == compares the text and not two pointers. The key selects
        // the getter; a row with a new key needs its own branch, or no getter runs for it.
        std::string key = c.key;
        if (key == "lvdata_5") {
            EXPECT_EQ(p.getLevelData(5), (std::pair<int, float>{0, 0.f}));
        }
        if (key == "CAR1_Info") {
            EXPECT_EQ(p.getCarInfo(1), "1,0,0,0,0,0,0");
        }
        if (key == "PAO_Info") {
            EXPECT_EQ(p.getPaoInfo(), "1,0,0,0,0,0,0,0,0,0,0,0");
        }
        if (key == "Mao_Info") {
            EXPECT_EQ(p.getMaoInfo(), "0,0,0,0,0,0,0,0,0");
        }
        if (key == "CHENGJIU_INFO") {
            // The first field is a valid 1, yet 0 comes back: a record with the wrong number of
            // fields is rejected as a whole.
            EXPECT_EQ(p.getChengjiuDataByKey(1), 0);
        }
        if (key == "lockStr12") {
            EXPECT_EQ(p.getlockLibaoVecInfo(), (std::vector<int>{0, 0, 0}));
        }
        if (key == "QianFirst_time") {
            EXPECT_EQ(p.getFirstQian_time(), 0);
        }
        if (key == "Qian_time") {
            EXPECT_EQ(p.getLastQian_time(), 0);
        }
        // Falling back is not silent: the log has to name the key whose value was rejected.
        EXPECT_TRUE(logged(c.key));
    }
    // A value of another type reads as the default too.
    kv().setIntegerForKey("CAR2_Info", 5);
    EXPECT_EQ(p.getCarInfo(2), "1,0,0,0,0,0,0");
    kv().setIntegerForKey("currentCarKey", 7);
    // Here the type is right but the value is not: 7 falls back to 0, whereas the counters test
    // below stores 2 and reads it back.
    EXPECT_EQ(p.getCurrentCar(), 0);
    EXPECT_EQ(p.getCarInfo(9), "1,0,0,0,0,0,0");  // there is no car 9
    // Well-formed records pass through unchanged.
    p.setCarInfo("3,4,5,6,7,8,9", 3);
    EXPECT_EQ(p.getCarInfo(3), "3,4,5,6,7,8,9");
    p.setLastQian_time(1767225600);
    EXPECT_EQ(p.getLastQian_time(), 1767225600);
    // The time is set as a number but stored as text, which is why the rows above can hold
    // malformed digits.
    EXPECT_EQ(kv().getStringForKey("Qian_time", ""), "1767225600");
}

// Every flag and counter: its default, and that its setter writes the key the profile format names.
TEST_F(UserInfoTest, FlagsAndCountersUseTheirKeysAndDefaults) {
    UserInfo& p = profile();
    // Pointers to members let one loop drive all the flags, so a new flag needs only a new row.
    struct BoolKey {
        const char* key;
        bool (UserInfo::*get)();
        void (UserInfo::*set)(bool);
        bool def;
    } bools[] = {
        {"isXinShou", &UserInfo::getXinShou, &UserInfo::setXinShou, false},
        {"isShouChong", &UserInfo::getShouChong, &UserInfo::setShouChong, false},
        {"isNoEndJiesuo", &UserInfo::getNoEndJiesuo, &UserInfo::setNoEndJiesuo, false},
        {"isCountJiesuo", &UserInfo::getCountJiesuo, &UserInfo::setCountJiesuo, false},
        {"isBuyDaoJuLan", &UserInfo::getBuyDaoJuLan, &UserInfo::setBuyDaoJuLan, false},
        {"FirstIntoGame", &UserInfo::getFirstIntoGame, &UserInfo::setFirstIntoGame, false},
        {"isNoEndTeach", &UserInfo::getNoEndTeach, &UserInfo::setNoEndTeach, false},
        {"isCounterTeach", &UserInfo::getCounterTeach, &UserInfo::setCounterTeach, false},
        {"isMiaozhunxianTeach", &UserInfo::getMiaozhunxianTeach, &UserInfo::setMiaozhunxianTeach, false},
        {"colorModelTeach", &UserInfo::getColorModelTeach, &UserInfo::setColorModelTeach, false},
        {"isUpdateTeach", &UserInfo::getUpdateTeach, &UserInfo::setUpdateTeach, false},
        {"opMusic", &UserInfo::getMusicSwitch, &UserInfo::setMusicSwitch, true},
        {"opSoundEffect", &UserInfo::getSoundSwitch, &UserInfo::setSoundSwitch, true},
    };
    for (const auto& b : bools) {
        EXPECT_EQ((p.*b.get)(), b.def) << b.key;
        (p.*b.set)(!b.def);
        // The default serves as the fallback, so a setter that wrote to another key would return
        // it here and fail.
        EXPECT_EQ(kv().getBoolForKey(b.key, b.def), !b.def) << b.key;
        EXPECT_EQ((p.*b.get)(), !b.def) << b.key;
    }
    EXPECT_TRUE(p.m_xinShou && p.m_noEndJiesuo && p.m_countJiesuo && p.m_buyDaoJuLan);  // mirrors follow
    EXPECT_FALSE(p.m_musicOn || p.m_soundOn);

    struct IntKey {
        const char* key;
        int (UserInfo::*get)();
        void (UserInfo::*set)(int);
        int def;
    } ints[] = {
        {"TeachCard", &UserInfo::getTeachCard, &UserInfo::setTeachCard, 0},
        {"TishiNewBubble", &UserInfo::getTishi, &UserInfo::setTishi, 0},
        {"jxlv", &UserInfo::getJxlv, &UserInfo::setJxlv, 1},
        {"JiaoXue_Step", &UserInfo::getJiaoXueStep, &UserInfo::setJiaoXueStep, 0},
        {"Qian_day", &UserInfo::getQian_day, &UserInfo::setQian_day, 0},
        {"falaliLockKey", &UserInfo::getFalaliLock, &UserInfo::setFalaliLock, 0},
        {"laoyecheLockKey", &UserInfo::getLaoyecheLock, &UserInfo::setLaoyecheLock, 0},
        {"currentCarKey", &UserInfo::getCurrentCar, &UserInfo::setCurrentCar, 0},
        {"mapLevel", &UserInfo::getGameLevel, &UserInfo::setGameLevel, 1},
        {"user_iconID", &UserInfo::getUserIconId, &UserInfo::setUserIconID, 1},
        {"isHaveSaveFile", &UserInfo::getSaveStage, &UserInfo::setSaveStage, 1},  // set by the first run
    };
    // The value 2 differs from each default, which is 0 or 1, so a setter without effect shows up.
    // It is also within the range that getCurrentCar accepts.
    for (const auto& i : ints) {
        EXPECT_EQ((p.*i.get)(), i.def) << i.key;
        (p.*i.set)(2);
        EXPECT_EQ(kv().getIntegerForKey(i.key, -1), 2) << i.key;
        EXPECT_EQ((p.*i.get)(), 2) << i.key;
    }
    // Some counters have a public member beside the stored value, and their setters must update
    // both.
    EXPECT_EQ(p.m_teachCard, 2);
    EXPECT_EQ(p.m_tishiNewBubble, 2);
    EXPECT_EQ(p.m_mapLevel, 2);

    EXPECT_EQ(p.getMacAdress(), "");
    p.setMacAdress("02:00:00:00:00:01");
    EXPECT_EQ(kv().getStringForKey("macAdress", ""), "02:00:00:00:00:01");
    p.setUserName("小明");
    EXPECT_EQ(kv().getStringForKey("user_Name", ""), "小明");
    p.setUserIcon("touxiang_03.png");
    EXPECT_EQ(kv().getStringForKey("user_icon", ""), "touxiang_03.png");

    EXPECT_FALSE(p.getClockStarted());
    p.setClockMoment({2026, 1, 1, -1, 59, 30});  // just after midnight the hour may be -1
    EXPECT_TRUE(kv().getBoolForKey("TIME", false));
    // The fallback is 0, so -1 can only come from the store. The hour is thus kept as given and
    // not wrapped to 23.
    EXPECT_EQ(kv().getIntegerForKey("HOUR", 0), -1);
    UserInfo::ClockMoment m = p.getClockMoment();
    EXPECT_EQ(m.year, 2026);
    EXPECT_EQ(m.minute, 59);
    EXPECT_EQ(m.second, 30);
}

TEST_F(UserInfoTest, AchievementCountersAndDerivedLists) {
    UserInfo& p = profile();
    // Counters are numbered from 1: key 3 changes the third field. Keys outside 1 to 11 read as 0,
    // and writing to key 0 changes nothing.
    p.setChengjiuData(3, 7);
    EXPECT_EQ(p.getChengjiuData(), "0,0,7,0,0,0,0,0,0,0,0");
    EXPECT_EQ(p.getChengjiuDataByKey(3), 7);
    EXPECT_EQ(p.getChengjiuDataByKey(12), 0);
    p.setChengjiuData(0, 5);
    EXPECT_EQ(p.getChengjiuData(), "0,0,7,0,0,0,0,0,0,0,0");

    p.setlockLibaoInfo({1, 0, 1, 9});
    // Three flags are kept; the fourth value, 9, is dropped.
    EXPECT_EQ(kv().getStringForKey("lockStr12", ""), "1,0,1");

    // Each row expects 18 marks. Against the first row, the second also sets marks 7 to 10 and 12,
    // and the third sets 5, 6 and 14, counting from 1. Mark 11 is set only in the last row, where
    // both locks are open.
    struct Case {
        const char* pao;
        const char* mao;
        int fa, lao;
        std::vector<int> marks;
    } cases[] = {
        {"1,0,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0", 0, 0, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1}},
        {"12,0,0,0,0,0,0,0,0,0,0,0", "1,0,0,0,0,0,0,0,0", 1, 0, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 1}},
        {"2,0,0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0", 0, 1, {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"3,0,0,0,0,0,0,0,0,0,0,0", "1,0,0,0,0,0,0,0,0", 1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // All four inputs are set for each row, because the profile keeps the values of the row
        // before.
        p.setPaoInfo(c.pao);
        p.setMaoInfo(c.mao);
        p.setFalaliLock(c.fa);
        p.setLaoyecheLock(c.lao);
        EXPECT_EQ(p.getLockDaojuInfo(), c.marks) << c.pao;
    }
}

// A recommended pack is returned as long as it exists and is not bought; otherwise one is drawn
// from those left. Pack 4 stays available even when all three flags are set.
TEST_F(UserInfoTest, RecommendedGiftPack) {
    UserInfo& p = profile();
    p.setlockLibaoInfo({1, 1, 1});
    // The choice is random, so one call would prove little; with the three flags set, each of the
    // 50 must give 4.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(p.getTuijianLibao(), 4);

    p.setlockLibaoInfo({0, 0, 0});
    p.m_tuijianLibaoId = 2;
    EXPECT_EQ(p.getTuijianLibao(), 2);
    // The third flag belongs to pack 2, so the flags do not follow the order of the pack numbers.
    p.setlockLibaoInfo({0, 0, 1});  // pack 2 is bought: draw instead
    std::set<int> drawn;
    // Enough draws that each of the three remaining packs turns up in practice, while a single 2
    // would fail the test.
    for (int i = 0; i < 200; ++i) drawn.insert(p.getTuijianLibao());
    EXPECT_EQ(drawn, (std::set<int>{1, 3, 4}));
    p.m_tuijianLibaoId = 9;  // no such pack: drawn like no recommendation
    for (int i = 0; i < 20; ++i) {
        int id = p.getTuijianLibao();
        EXPECT_TRUE(id >= 1 && id <= 4);
    }
    EXPECT_TRUE(logged("gift pack 9"));
}

TEST_F(UserInfoTest, BattleHandOverAndTimeString) {
    UserInfo& p = profile();
    // The result has to be set before the money: after a loss the 300 is not kept, after a win
    // 300.7 is kept with its fraction.
    p.setIsWin(false);
    p.setCurMoney(300.f);
    EXPECT_EQ(p.getCurMoney(), 0.f);
    p.setIsWin(true);
    p.setCurMoney(300.7f);
    EXPECT_FLOAT_EQ(p.getCurMoney(), 300.7f);
    EXPECT_EQ(p.getMaxScore(), 0) << "coins are no score";

    clock->set(1709802301);  // 2024-03-07 09:05:01 UTC
    // Month and day have no leading zero, the time of day does, and the space is written as %20,
    // its URL form.
    EXPECT_EQ(p.getCurTimeString(), "2024-3-7%2009:05:01");
}

// In mode 10 the sheet rises with the level for models 0 to 2: 13 gives 01 and 14 gives 02, 60
// gives 04 and 61 gives 05. Model 3 gives 06 at level 14, but in mode -1 it gives 01.
TEST_F(UserInfoTest, BubbleSheetFollowsModeLevelAndModel) {
    UserInfo& p = profile();
    struct Case {
        int mode, model, level;
        const char* sheet;
    } cases[] = {{10, 0, 13, "allBubbles01"}, {10, 1, 14, "allBubbles02"}, {10, 0, 31, "allBubbles02"},
                 {10, 2, 45, "allBubbles03"}, {10, 0, 60, "allBubbles04"}, {10, 0, 61, "allBubbles05"},
                 {10, 3, 14, "allBubbles06"}, {-1, 3, 14, "allBubbles01"}};
    for (const auto& c : cases) {
        // addSpriteCache takes no level argument, so m_curLevel must be set before the call.
        p.m_curLevel = c.level;
        p.addSpriteCache(c.mode, c.model);
        EXPECT_EQ(p.m_bubbleSheet, c.sheet) << c.level;
    }
    for (int i = 0; i < 10; ++i) {
        p.addSpriteCache(12, 0);
        // Takes the last digit of the sheet name, so "allBubbles04" gives 4. Mode 12 may pick any
        // sheet from 1 to 5, hence the repeated calls.
        int n = p.m_bubbleSheet.back() - '0';
        EXPECT_TRUE(n >= 1 && n <= 5) << p.m_bubbleSheet;
    }
}

}  // namespace
