/*
 * Reads and writes the player's profile in the engine's key-value store and mirrors some of the
 * values in members of the one shared UserInfo. shardUserInfo() builds that instance on first use
 * and runs checkSaveFile() before the rest of the setup. Setters hand a value to the store and
 * then flush it, unless a WriteBatch is open, in which case the outermost batch flushes on
 * closing. Records of several numbers are comma-separated text, parsed strictly on reading and
 * replaced by a default when the shape is wrong. The currency and goods adders compute in a wider
 * type and refuse a negative result before anything is written.
 */
#include "profile/UserInfo.h"

#include "common/AllBubbles.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/services/KeyValueStore.h"

namespace {

// Every key of the profile. Nothing outside this file spells them.
constexpr const char* kGameHp = "GAMEHP";
// These texts are the save format: with a changed spelling, an existing profile reads as its
// default, because the old value stays under the old key.
constexpr const char* kGameMoney = "gameMoney";
constexpr const char* kGameZuan = "gameZuan";
constexpr const char* kChongzhiMoney = "chongzhiMoney";
constexpr const char* kMapLevel = "mapLevel";
// The %d is the level number, so level 12 lives under "lvdata_12".
constexpr const char* kLevelDataFmt = "lvdata_%d";
constexpr const char* kAllStars = "allStars";
constexpr const char* kMaxScore = "MAX_SCORE";
constexpr const char* kMaxZoomNum = "MAX_ZOOM_NUM";
constexpr const char* kMaxDis = "MAX_DIS";
constexpr const char* kGoodFmt = "GOOD_2_%d";
constexpr const char* kBuyDaoJuLan = "isBuyDaoJuLan";
constexpr const char* kCarInfoFmt = "CAR%d_Info";
constexpr const char* kPaoInfo = "PAO_Info";
constexpr const char* kMaoInfo = "Mao_Info";
constexpr const char* kFalaliLock = "falaliLockKey";
constexpr const char* kLaoyecheLock = "laoyecheLockKey";
constexpr const char* kCurrentCar = "currentCarKey";
constexpr const char* kUserId = "user_id";
constexpr const char* kUserName = "user_Name";
constexpr const char* kUserIconId = "user_iconID";
constexpr const char* kUserIcon = "user_icon";
constexpr const char* kMacAdress = "macAdress";
constexpr const char* kHaveSaveFile = "isHaveSaveFile";
constexpr const char* kFirstIntoGame = "FirstIntoGame";
constexpr const char* kOpMusic = "opMusic";
constexpr const char* kOpSoundEffect = "opSoundEffect";
constexpr const char* kTeachCard = "TeachCard";
constexpr const char* kTishiNewBubble = "TishiNewBubble";
constexpr const char* kJxlv = "jxlv";
constexpr const char* kJiaoXueStep = "JiaoXue_Step";
constexpr const char* kNoEndTeach = "isNoEndTeach";
constexpr const char* kCounterTeach = "isCounterTeach";
constexpr const char* kMiaozhunxianTeach = "isMiaozhunxianTeach";
constexpr const char* kColorModelTeach = "colorModelTeach";
constexpr const char* kUpdateTeach = "isUpdateTeach";
constexpr const char* kXinShou = "isXinShou";
constexpr const char* kShouChong = "isShouChong";
constexpr const char* kNoEndJiesuo = "isNoEndJiesuo";
constexpr const char* kCountJiesuo = "isCountJiesuo";
constexpr const char* kLockLibao = "lockStr12";
constexpr const char* kChengjiu = "CHENGJIU_INFO";
// Holds a bool, not a time: true once setClockMoment() has stored the six fields below.
constexpr const char* kTime = "TIME";
constexpr const char* kYear = "YEAR";
constexpr const char* kMonth = "MONTH";
constexpr const char* kDay = "DAY";
constexpr const char* kHour = "HOUR";
constexpr const char* kMinute = "MINUTE";
constexpr const char* kSecond = "SECOND";
constexpr const char* kQianDay = "Qian_day";
constexpr const char* kQianFirstTime = "QianFirst_time";
constexpr const char* kQianTime = "Qian_time";

// Defaults of the string records.
constexpr const char* kDefaultLevelData = "0,0";
// The number count of each record default must match the n its reader passes (7 here, then 12, 9,
// 3 and 11). readIntRecord() returns the default without parsing it, and intsOf() would turn one
// of the wrong length into zeros.
constexpr const char* kDefaultCarInfo = "1,0,0,0,0,0,0";
constexpr const char* kDefaultPaoInfo = "1,0,0,0,0,0,0,0,0,0,0,0";
constexpr const char* kDefaultMaoInfo = "0,0,0,0,0,0,0,0,0";
constexpr const char* kDefaultLockLibao = "0,0,0";
constexpr const char* kDefaultChengjiu = "0,0,0,0,0,0,0,0,0,0,0";
constexpr const char* kDefaultUserName = "moren";
constexpr const char* kDefaultUserIcon = "touxiang_01.png";

// Tickets are ordinary bag goods, stored under "GOOD_2_19", so addGoodData(19, d) changes their
// count.
constexpr int kLotteryTicketId = 19;

eng::KeyValueStore& store() { return *eng::KeyValueStore::getInstance(); }

// Open UserInfo::WriteBatch scopes; while one is open the writes wait for its single commit.
int g_batchDepth = 0;
// A batch delays only the flush. The write helpers have already handed the value to the store by
// the time they call this.
void flushUnlessBatched() {
    if (g_batchDepth == 0) store().flush();
}

void writeInt(const char* key, int v) {
    store().setIntegerForKey(key, v);
    flushUnlessBatched();
}
void writeFloat(const char* key, float v) {
    store().setFloatForKey(key, v);
    flushUnlessBatched();
}
void writeBool(const char* key, bool v) {
    store().setBoolForKey(key, v);
    flushUnlessBatched();
}
void writeString(const char* key, const std::string& v) {
    store().setStringForKey(key, v);
    flushUnlessBatched();
}
// The stored text, or the default, which is then stored too (an empty text counts as none).
std::string readStringOrStoreDefault(const char* key, const char* def) {
    // The empty default stands for "nothing stored", which lets the caller's real default be
    // written below. A first read therefore also writes.
    std::string text = store().getStringForKey(key, "");
    if (!text.empty()) return text;
    writeString(key, def);
    return def;
}

// --- value formats --------------------------------------------------------------------------

// One decimal integer "[-]digits" that fits an int, at text[pos]; advances pos.
bool readInt(const std::string& text, std::size_t& pos, long long lo, long long hi, long long& out) {
    // lo and hi are inclusive, and out is written only on success. For "-12," the sign moves pos
    // to 1, the digits move it to 3, and out becomes -12. A leading blank or '+' is refused.
    std::size_t start = pos;
    if (pos < text.size() && text[pos] == '-') ++pos;
    std::size_t digits = pos;
    long long v = 0;
    // The cast matters because std::isdigit is undefined for a negative char, which bytes outside
    // ASCII can be.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        v = v * 10 + (text[pos] - '0');
        // Stopping just past 10^12 keeps v * 10 far from the 64-bit limit however many digits
        // follow. It also caps what any lo..hi range can accept.
        if (v > 1000000000000LL) return false;
        ++pos;
    }
    // No digit was found, as in "-" or ",5", so pos goes back to where it started. The range
    // failures leave pos advanced, which is harmless as the callers give up on false.
    if (pos == digits) {
        pos = start;
        return false;
    }
    if (text[start] == '-') v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

// Exactly n comma-separated integers.
bool parseIntList(const std::string& text, std::size_t n, std::vector<int>& out) {
    out.clear();
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != ',') return false;
            ++pos;
        }
        long long v = 0;
        if (!readInt(text, pos, INT_MIN, INT_MAX, v)) return false;
        out.push_back(static_cast<int>(v));
    }
    // Trailing text is refused: "1,0,0" read with n = 2 stops at pos 3 of 5 and fails. On failure
    // out may hold the numbers read so far, so callers must not use it.
    return pos == text.size();
}

// The inverse of parseIntList(): {1,0,3} gives "1,0,3", without the trailing comma that the parser
// would refuse.
std::string joinInts(const std::vector<int>& values) {
    std::string s;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(values[i]);
    }
    return s;
}

// A stored record of n integers, or its default (logged) when the stored text has another shape.
std::string readIntRecord(const std::string& key, const char* def, std::size_t n) {
    std::string text = store().getStringForKey(key, def);
    std::vector<int> values;
    if (parseIntList(text, n, values)) return text;
    // The malformed text stays in the store, so this line is logged on each read until a setter
    // replaces the record.
    eng::logError("profile: %s holds \"%s\", not %zu numbers; using \"%s\"", key.c_str(), text.c_str(), n, def);
    return def;
}

// The result has exactly n elements even for malformed text, which lets callers index it without
// checking its size.
std::vector<int> intsOf(const std::string& text, std::size_t n) {
    std::vector<int> values;
    if (!parseIntList(text, n, values)) values.assign(n, 0);
    return values;
}

// The zero values stand for a level that was never played, matching the default text "0,0".
struct LevelRecord {
    float score = 0;
    int stars = 0;
};

// "%f,%d": best score, best stars (0..3).
bool parseLevelRecord(const std::string& text, LevelRecord& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtof also accepts "inf" and "nan", hence the isfinite test below. For "1500.5,2" end stops
    // at the comma at index 6, and the stars are read from index 7.
    float score = std::strtof(begin, &end);
    if (end == begin || !std::isfinite(score) || *end != ',') return false;
    std::size_t pos = static_cast<std::size_t>(end - begin) + 1;
    long long stars = 0;
    if (!readInt(text, pos, INT_MIN, INT_MAX, stars) || pos != text.size()) return false;
    out.score = score;
    // Too many stars do not spoil the record: "100,7" reads as score 100 with 3 stars. Both fields
    // are assigned only after the whole text has passed.
    out.stars = static_cast<int>(std::clamp<long long>(stars, 0, 3));
    return true;
}

LevelRecord readLevelRecord(int lv) {
    std::string key = eng::format(kLevelDataFmt, lv);
    std::string text = store().getStringForKey(key, kDefaultLevelData);
    LevelRecord record;
    if (!parseLevelRecord(text, record)) {
        eng::logError("profile: %s holds \"%s\", not \"score,stars\"; using \"%s\"", key.c_str(), text.c_str(), kDefaultLevelData);
        record = {};
    }
    return record;
}

// Seconds since the epoch stored as decimal text.
long readSeconds(const char* key) {
    std::string text = store().getStringForKey(key, "0");
    std::size_t pos = 0;
    long long v = 0;
    // The 10^12 cap in readInt() applies here too, so a millisecond stamp such as 1700000000000 is
    // refused and reads as 0.
    if (readInt(text, pos, LONG_MIN, LONG_MAX, v) && pos == text.size()) return static_cast<long>(v);
    eng::logError("profile: %s holds \"%s\", not a number of seconds; using 0", key, text.c_str());
    return 0;
}

// 64-bit sums clamped to the int range, so no count can wrap.
int clampedSum(long long a, long long b) { return static_cast<int>(std::clamp(a + b, (long long)INT_MIN, (long long)INT_MAX)); }

// A stored float balance as an int: truncated, NaN and negatives as 0, saturated at the int range.
int truncatedBalance(const char* key, float v) {
    // Written as a negated comparison because any comparison with NaN is false, so NaN takes this
    // branch together with the negatives.
    if (!(v >= 0.f)) {
        if (v != 0.f) eng::logError("profile: %s holds %f; reading 0", key, v);
        return 0;
    }
    // The bound is 2^31, which a float holds exactly, while INT_MAX would round up to it.
    // Converting a float of that size to int is undefined, so larger values and infinity become
    // INT_MAX.
    return v < 2147483648.0f ? static_cast<int>(v) : INT_MAX;
}

// The largest whole float below 2^31, the cap of balances stored as floats.
constexpr float kMaxFloatBalance = 2147483520.f;

// Digit value of the first character of a record ("12,..." gives 1).
int firstDigit(const std::string& record) {
    // The digit test also covers a negative first number: "-1,0" starts with '-' and gives 0.
    return !record.empty() && std::isdigit(static_cast<unsigned char>(record[0])) ? record[0] - '0' : 0;
}

// Null until the first shardUserInfo() and again after resetShared().
UserInfo* g_shared = nullptr;

}  // namespace

// --- life cycle ---------------------------------------------------------------------------------

UserInfo* UserInfo::shardUserInfo() {
    if (!g_shared) {
        // g_shared is set before the setup calls below, so code they reach that asks for the
        // shared profile gets this object instead of building a second one.
        g_shared = new UserInfo();  // the process keeps this reference; never added to a scene
        // Must come first, since it writes the first-run defaults or loads the stored switches
        // into the members.
        g_shared->checkSaveFile();
        g_shared->addSpriteCache(-1, 0);
        g_shared->addBubbleCache();
        // getUserId() sends a login request while no id is stored, so the first access to the
        // profile can already start network traffic.
        g_shared->m_userId = g_shared->getUserId();
        AllBubbles::useGlyphs(g_shared->getColourGlyphs());
    }
    return g_shared;
}

void UserInfo::resetShared() {
    if (!g_shared) return;
    // Set before release() so that the destructor does not log this intended destruction as an
    // error.
    g_shared->m_resetting = true;
    g_shared->release();
    g_shared = nullptr;
    // The bubble sheet and glyph choices live in AllBubbles, outside the released object, and have
    // to be put back separately.
    AllBubbles::useSheet("");
    AllBubbles::useGlyphs(false);
}

// Batches nest: with two open the depth is 2, the inner one closes to 1 without flushing, and the
// outer one reaches 0 and flushes.
UserInfo::WriteBatch::WriteBatch() { ++g_batchDepth; }

UserInfo::WriteBatch::~WriteBatch() {
    // Running in the destructor, the commit also happens when the scope is left by an early
    // return.
    if (--g_batchDepth == 0) store().flush();
}

UserInfo::UserInfo() = default;

UserInfo::~UserInfo() {
    if (!m_resetting) eng::logError("UserInfo destroyed: the profile is meant to live as long as the process");
}

void UserInfo::checkSaveFile() {
    // Any nonzero stage counts as an existing profile, so later stages set by setSaveStage() skip
    // the first-run branch as well.
    if (store().getIntegerForKey(kHaveSaveFile, 0) != 0) {
        m_mapLevel = store().getIntegerForKey(kMapLevel, 1);
        m_musicOn = store().getBoolForKey(kOpMusic, true);
        m_soundOn = store().getBoolForKey(kOpSoundEffect, true);
        m_teachCard = store().getIntegerForKey(kTeachCard, 0);
        m_tishiNewBubble = store().getIntegerForKey(kTishiNewBubble, 0);
        eng::log("已存在本地化");
        return;
    }
    // The marker and the defaults go to the store directly and share the one flush below, where
    // the write helpers would flush after each value.
    store().setIntegerForKey(kHaveSaveFile, 1);
    eng::log("第一次本地化文件");
    store().setBoolForKey(kOpMusic, true);
    store().setBoolForKey(kOpSoundEffect, true);
    store().setIntegerForKey(kTeachCard, 0);
    store().setIntegerForKey(kTishiNewBubble, 0);
    store().flush();
    m_musicOn = store().getBoolForKey(kOpMusic, true);
    m_soundOn = store().getBoolForKey(kOpSoundEffect, true);
}

// --- currencies and stamina -----------------------------------------------------------------------

float UserInfo::getGameMoney() {
    float coins = store().getFloatForKey(kGameMoney, 0.f);
    // NaN fails this test as well and reads as 0. The stored value itself is left as it is.
    if (coins >= 0.f) return coins;
    eng::logError("profile: %s holds %f; reading 0", kGameMoney, coins);
    return 0.f;
}

void UserInfo::setGameMoney(float coins) {
    if (!(coins >= 0.f)) {
        eng::logError("profile: coins %f refused; storing 0", coins);
        coins = 0.f;
    }
    writeFloat(kGameMoney, coins);
}

bool UserInfo::addGameMoney(float d) {
    // Only the stored balance is truncated, not d. With 10.7 coins, a debit of 10.5 gives 10 -
    // 10.5 = -0.5 and is refused. The sum is made in double so that float rounding does not decide
    // whether a price can be paid.
    double v = std::trunc(static_cast<double>(getGameMoney())) + d;
    if (v < 0) {
        eng::logWarn("profile: %.0f coins cannot pay %.0f", getGameMoney(), -d);
        return false;
    }
    writeFloat(kGameMoney, static_cast<float>(v));
    return true;
}

int UserInfo::getGameZuan() { return truncatedBalance(kGameZuan, store().getFloatForKey(kGameZuan, 0.f)); }

bool UserInfo::addGameZuan(int d) {
    // getGameZuan() has already dropped the fraction, so a stored 5.9 plus 2 writes 7. The 64-bit
    // sum cannot overflow for any two ints.
    long long v = static_cast<long long>(getGameZuan()) + d;
    if (v < 0) {
        eng::logWarn("profile: %d diamonds cannot pay %d", getGameZuan(), -d);
        return false;
    }
    // Near the int limit the conversion to float rounds up to 2^31. The cap keeps the stored
    // balance at a value that truncatedBalance() can convert exactly.
    writeFloat(kGameZuan, std::min(static_cast<float>(v), kMaxFloatBalance));
    return true;
}

float UserInfo::getChongzhiMoney() { return store().getFloatForKey(kChongzhiMoney, 0.f); }

bool UserInfo::addChongzhiMoney(float d) {
    // Truncates the old total before adding, as addGameMoney() does: 12.9 plus 6 stores 18.
    double v = std::trunc(static_cast<double>(getChongzhiMoney())) + d;
    if (v < 0) {
        eng::logWarn("profile: purchase total cannot drop below 0");
        return false;
    }
    writeFloat(kChongzhiMoney, static_cast<float>(v));
    return true;
}

int UserInfo::getGameHp() {
    // Returns the stored points and refreshes the m_gameHp mirror. It credits no regenerated
    // stamina, so the value can lag behind the clock.
    m_gameHp = store().getIntegerForKey(kGameHp, 30);
    return m_gameHp;
}

void UserInfo::setGameHp(int hp) {
    m_gameHp = std::clamp(hp, 0, kMaxGameHp);
    writeInt(kGameHp, m_gameHp);
}

int UserInfo::getGoodNumByID(int id) { return store().getIntegerForKey(eng::format(kGoodFmt, id), 0); }

bool UserInfo::addGoodData(int id, int d) {
    long long v = static_cast<long long>(getGoodNumByID(id)) + d;
    if (v < 0) {
        eng::logWarn("profile: only %d of goods %d in the bag, cannot take %d", getGoodNumByID(id), id, -d);
        return false;
    }
    // The sum is already made, so clampedSum() with 0 serves only to cap the count at INT_MAX
    // instead of letting it wrap.
    writeInt(eng::format(kGoodFmt, id).c_str(), clampedSum(v, 0));
    return true;
}

int UserInfo::getGameChoujiangJuan() { return getGoodNumByID(kLotteryTicketId); }

// --- progress and records -------------------------------------------------------------------------

int UserInfo::getGameLevel() { return store().getIntegerForKey(kMapLevel, 1); }

void UserInfo::setGameLevel(int level) {
    m_mapLevel = level;
    writeInt(kMapLevel, level);
}

std::pair<int, float> UserInfo::getLevelData(int lv) {
    LevelRecord r = readLevelRecord(lv);
    // The pair has the stars first while the stored text has the score first: "1500.000000,2"
    // gives {2, 1500}.
    return {r.stars, r.score};
}

void UserInfo::setLevelData(int lv, float score, int stars) {
    LevelRecord r = readLevelRecord(lv);
    // An infinite or NaN score is skipped, because parseLevelRecord() would refuse it on the next
    // read and the stars would be lost with it.
    if (std::isfinite(score)) r.score = std::max(r.score, score);
    r.stars = std::max(r.stars, std::clamp(stars, 0, 3));
    // With "1500.000000,2" stored, a replay with score 1200 and 3 stars writes "1500.000000,3".
    // The formatted key is a temporary that lives until the call returns, so passing its c_str()
    // is valid.
    writeString(eng::format(kLevelDataFmt, lv).c_str(), eng::format("%f,%d", r.score, r.stars));
}

int UserInfo::getAllStarts() { return store().getIntegerForKey(kAllStars, 0); }

// Unlike the currency adders this never refuses: 5 stars with d = -8 stores 0.
void UserInfo::addAllStars(int d) { writeInt(kAllStars, std::max(0, clampedSum(getAllStarts(), d))); }

int UserInfo::getMaxScore() { return truncatedBalance(kMaxScore, store().getFloatForKey(kMaxScore, 0.f)); }

void UserInfo::setMaxScore(int score) {
    // An equal or lower score skips the write and with it the flush.
    if (score > getMaxScore()) writeFloat(kMaxScore, static_cast<float>(score));
}

int UserInfo::getMaxZoomNum() { return store().getIntegerForKey(kMaxZoomNum, 0); }

void UserInfo::setMaxZoomNum(int num) {
    if (num > getMaxZoomNum()) writeInt(kMaxZoomNum, num);
}

float UserInfo::getMaxDis() { return store().getFloatForKey(kMaxDis, 0.f); }

void UserInfo::setMaxDis(float dis) {
    // A NaN distance compares false here and is not stored.
    if (dis > getMaxDis()) writeFloat(kMaxDis, dis);
}

namespace {
// Applies to reading and writing alike, so a wrong index works on the record of car 1. The range
// is 1..3 while getCurrentCar() returns 0..2, so its value cannot be passed on unchanged.
int validCar(int i) {
    if (i >= 1 && i <= 3) return i;
    eng::logError("profile: there is no car %d; using car 1", i);
    return 1;
}
}  // namespace

std::string UserInfo::getCarInfo(int i) { return readIntRecord(eng::format(kCarInfoFmt, validCar(i)), kDefaultCarInfo, 7); }

// The text is stored unchecked. If it is not seven integers, the next getCarInfo() logs it and
// returns the default record.
void UserInfo::setCarInfo(const std::string& info, int i) { writeString(eng::format(kCarInfoFmt, validCar(i)).c_str(), info); }

std::string UserInfo::getPaoInfo() { return readIntRecord(kPaoInfo, kDefaultPaoInfo, 12); }
void UserInfo::setPaoInfo(const std::string& info) { writeString(kPaoInfo, info); }
std::string UserInfo::getMaoInfo() { return readIntRecord(kMaoInfo, kDefaultMaoInfo, 9); }
void UserInfo::setMaoInfo(const std::string& info) { writeString(kMaoInfo, info); }

std::string UserInfo::getChengjiuData() { return readIntRecord(kChengjiu, kDefaultChengjiu, kChengjiuCount); }

int UserInfo::getChengjiuDataByKey(int k) {
    if (k < 1 || k > kChengjiuCount) return 0;
    // Keys count from 1 and the list from 0, so key 1 is element 0. intsOf() guarantees the eleven
    // elements this index relies on.
    return intsOf(getChengjiuData(), kChengjiuCount)[static_cast<std::size_t>(k - 1)];
}

void UserInfo::setChengjiuData(int k, int v) {
    std::vector<int> counters = intsOf(getChengjiuData(), kChengjiuCount);
    // v replaces the counter and is not added to it. A key outside 1..11 changes no counter,
    // though the record is still written back.
    if (k >= 1 && k <= kChengjiuCount) counters[static_cast<std::size_t>(k - 1)] = v;
    writeString(kChengjiu, joinInts(counters));
}

int UserInfo::getCurrentCar() {
    int car = store().getIntegerForKey(kCurrentCar, 0);
    // A bad stored value falls back to 0 and is not moved to the nearest car: a stored 5 reads as
    // 0, whereas setCurrentCar(5) stores 2.
    if (car >= 0 && car <= 2) return car;
    eng::logError("profile: %s holds %d, not a car 0..2; using 0", kCurrentCar, car);
    return 0;
}
void UserInfo::setCurrentCar(int car) { writeInt(kCurrentCar, std::clamp(car, 0, 2)); }
int UserInfo::getFalaliLock() { return store().getIntegerForKey(kFalaliLock, 0); }
void UserInfo::setFalaliLock(int unlocked) { writeInt(kFalaliLock, unlocked); }
int UserInfo::getLaoyecheLock() { return store().getIntegerForKey(kLaoyecheLock, 0); }
void UserInfo::setLaoyecheLock(int unlocked) { writeInt(kLaoyecheLock, unlocked); }

// --- battle hand-over -----------------------------------------------------------------------------

// The best story score is raised by the win's score in the win's own commit (recordStoryWin), not
// by its coins here: the story board ranks scores.
void UserInfo::setCurMoney(float money) { m_curMoney = m_isWin ? money : 0.f; }

// --- identity -------------------------------------------------------------------------------------

int UserInfo::getUserId() {
    m_userId = store().getIntegerForKey(kUserId, 0);
    // A getter with a side effect: it asks for a login on each call made while the stored id is 0.
    if (m_userId == 0) sendDataToServer(0);
    return m_userId;
}

void UserInfo::setUserId(int id) {
    m_userId = id;
    writeInt(kUserId, id);
}

std::string UserInfo::getUserName() { return m_userName = readStringOrStoreDefault(kUserName, kDefaultUserName); }

void UserInfo::setUserName(const char* name) {
    // The null test is needed because building a std::string from a null pointer is undefined.
    m_userName = name ? name : "";
    writeString(kUserName, m_userName);
}

int UserInfo::getUserIconId() {
    m_userIconId = store().getIntegerForKey(kUserIconId, 1);
    return m_userIconId;
}

void UserInfo::setUserIconID(int id) {
    m_userIconId = id;
    writeInt(kUserIconId, id);
}

std::string UserInfo::getUserIcon() { return m_userIcon = readStringOrStoreDefault(kUserIcon, kDefaultUserIcon); }

void UserInfo::setUserIcon(const char* icon) {
    m_userIcon = icon ? icon : "";
    writeString(kUserIcon, m_userIcon);
}

std::string UserInfo::getMacAdress() { return store().getStringForKey(kMacAdress, ""); }
void UserInfo::setMacAdress(const std::string& mac) { writeString(kMacAdress, mac); }

// --- flags ----------------------------------------------------------------------------------------

int UserInfo::getSaveStage() { return store().getIntegerForKey(kHaveSaveFile, 0); }
// Storing 0 makes the next checkSaveFile() treat the profile as new: it turns both sound switches
// on and clears the TeachCard and TishiNewBubble values. Money, goods and level records are not
// touched there.
void UserInfo::setSaveStage(int stage) { writeInt(kHaveSaveFile, stage); }

bool UserInfo::getXinShou() { return m_xinShou = store().getBoolForKey(kXinShou, false); }
// The inner assignment updates the member and passes the same value to the store, so the two
// cannot differ. Code that reads the member directly sees the value of the latest getter or setter
// call.
void UserInfo::setXinShou(bool v) { writeBool(kXinShou, m_xinShou = v); }
bool UserInfo::getShouChong() { return store().getBoolForKey(kShouChong, false); }
void UserInfo::setShouChong(bool v) { writeBool(kShouChong, v); }
bool UserInfo::getNoEndJiesuo() { return m_noEndJiesuo = store().getBoolForKey(kNoEndJiesuo, false); }
void UserInfo::setNoEndJiesuo(bool v) { writeBool(kNoEndJiesuo, m_noEndJiesuo = v); }
bool UserInfo::getCountJiesuo() { return m_countJiesuo = store().getBoolForKey(kCountJiesuo, false); }
void UserInfo::setCountJiesuo(bool v) { writeBool(kCountJiesuo, m_countJiesuo = v); }
bool UserInfo::getBuyDaoJuLan() { return m_buyDaoJuLan = store().getBoolForKey(kBuyDaoJuLan, false); }
void UserInfo::setBuyDaoJuLan(bool v) { writeBool(kBuyDaoJuLan, m_buyDaoJuLan = v); }
bool UserInfo::getFirstIntoGame() { return store().getBoolForKey(kFirstIntoGame, false); }
void UserInfo::setFirstIntoGame(bool v) { writeBool(kFirstIntoGame, v); }
int UserInfo::getTeachCard() { return m_teachCard = store().getIntegerForKey(kTeachCard, 0); }
void UserInfo::setTeachCard(int v) { writeInt(kTeachCard, m_teachCard = v); }
int UserInfo::getTishi() { return m_tishiNewBubble = store().getIntegerForKey(kTishiNewBubble, 0); }
void UserInfo::setTishi(int v) { writeInt(kTishiNewBubble, m_tishiNewBubble = v); }
int UserInfo::getJxlv() { return store().getIntegerForKey(kJxlv, 1); }
void UserInfo::setJxlv(int v) { writeInt(kJxlv, v); }
int UserInfo::getJiaoXueStep() { return store().getIntegerForKey(kJiaoXueStep, 0); }
void UserInfo::setJiaoXueStep(int v) { writeInt(kJiaoXueStep, v); }
bool UserInfo::getNoEndTeach() { return store().getBoolForKey(kNoEndTeach, false); }
void UserInfo::setNoEndTeach(bool v) { writeBool(kNoEndTeach, v); }
bool UserInfo::getCounterTeach() { return store().getBoolForKey(kCounterTeach, false); }
void UserInfo::setCounterTeach(bool v) { writeBool(kCounterTeach, v); }
bool UserInfo::getMiaozhunxianTeach() { return store().getBoolForKey(kMiaozhunxianTeach, false); }
void UserInfo::setMiaozhunxianTeach(bool v) { writeBool(kMiaozhunxianTeach, v); }
bool UserInfo::getColorModelTeach() { return store().getBoolForKey(kColorModelTeach, false); }
void UserInfo::setColorModelTeach(bool v) { writeBool(kColorModelTeach, v); }
bool UserInfo::getUpdateTeach() { return store().getBoolForKey(kUpdateTeach, false); }
void UserInfo::setUpdateTeach(bool v) { writeBool(kUpdateTeach, v); }
bool UserInfo::getMusicSwitch() { return m_musicOn = store().getBoolForKey(kOpMusic, true); }
// Changes only the stored switch and its mirror; music that is already playing is not paused or
// resumed here.
void UserInfo::setMusicSwitch(bool on) { writeBool(kOpMusic, m_musicOn = on); }
bool UserInfo::getSoundSwitch() { return m_soundOn = store().getBoolForKey(kOpSoundEffect, true); }
void UserInfo::setSoundSwitch(bool on) { writeBool(kOpSoundEffect, m_soundOn = on); }

// --- sign-in --------------------------------------------------------------------------------------

int UserInfo::getQian_day() { return store().getIntegerForKey(kQianDay, 0); }
void UserInfo::setQian_day(int days) { writeInt(kQianDay, days); }
long UserInfo::getFirstQian_time() { return readSeconds(kQianFirstTime); }
// Stored as decimal text in the form readSeconds() parses. The value must be in seconds, since a
// millisecond stamp would read back as 0.
void UserInfo::setFirstQian_time(long seconds) { writeString(kQianFirstTime, std::to_string(seconds)); }
long UserInfo::getLastQian_time() { return readSeconds(kQianTime); }
void UserInfo::setLastQian_time(long seconds) { writeString(kQianTime, std::to_string(seconds)); }

// --- stamina clock moment -------------------------------------------------------------------------

bool UserInfo::getClockStarted() { return store().getBoolForKey(kTime, false); }

UserInfo::ClockMoment UserInfo::getClockMoment() {
    // Fields that were never stored read as 0, which is no valid month or day, so
    // getClockStarted() has to be checked before the result is used as a date.
    ClockMoment m;
    m.year = store().getIntegerForKey(kYear, 0);
    m.month = store().getIntegerForKey(kMonth, 0);
    m.day = store().getIntegerForKey(kDay, 0);
    m.hour = store().getIntegerForKey(kHour, 0);
    m.minute = store().getIntegerForKey(kMinute, 0);
    m.second = store().getIntegerForKey(kSecond, 0);
    return m;
}

void UserInfo::setClockMoment(const ClockMoment& m) {
    // The seven values go to the store directly with one flush at the end, so that a moment is not
    // committed with some fields new and others old.
    store().setBoolForKey(kTime, true);
    store().setIntegerForKey(kYear, m.year);
    store().setIntegerForKey(kMonth, m.month);
    store().setIntegerForKey(kDay, m.day);
    store().setIntegerForKey(kHour, m.hour);
    store().setIntegerForKey(kMinute, m.minute);
    store().setIntegerForKey(kSecond, m.second);
    flushUnlessBatched();
}

// --- derived lists --------------------------------------------------------------------------------

std::vector<int> UserInfo::getlockLibaoVecInfo() { return intsOf(readIntRecord(kLockLibao, kDefaultLockLibao, 3), 3); }

void UserInfo::setlockLibaoInfo(const std::vector<int>& flags) {
    // Missing flags count as 0 and extra ones are ignored, so {1} stores "1,0,0". The order is
    // pack 1, pack 3, pack 2, as in getlockLibaoVecInfo().
    std::vector<int> first3(3, 0);
    for (std::size_t i = 0; i < 3 && i < flags.size(); ++i) first3[i] = flags[i];
    writeString(kLockLibao, eng::format("%d,%d,%d", first3[0], first3[1], first3[2]));
}

std::vector<int> UserInfo::getLockDaojuInfo() {
    // The leading number of each record decides several marks at once. For a new profile both
    // locks and the cat digit are 0 and the cannon digit is 1, giving 1,1,1,1, then eight zeros,
    // then 1,0,1,1,1,1.
    const int cat = firstDigit(getMaoInfo());
    const int cannon = firstDigit(getPaoInfo());
    const int fa = getFalaliLock();
    const int lao = getLaoyecheLock();
    const int grade2 = cannon > 1 ? 1 : 0;
    const int grade3 = cannon > 2 ? 1 : 0;
    // Callers depend on the position of each mark, so a new item must not shift the existing ones.
    return {1, 1, 1, 1, grade2, grade2, cat, cat, cat, cat, grade3, fa, 1, lao, 1, 1, 1, 1};
}

int UserInfo::getTuijianLibao() {
    std::vector<int> bought = getlockLibaoVecInfo();  // pack 1, pack 3, pack 2
    // The stored order is 1, 3, 2, hence the crossed indices for b3 and b2.
    const int b1 = bought[0], b3 = bought[1], b2 = bought[2];
    const int w1 = b1 == 0 ? 10 : 0, w2 = b2 == 0 ? 50 : 0, w3 = b3 == 0 ? 30 : 0;
    // Pack 4 has a fixed weight of 10 and no bought flag, so the total is at least 10 and the
    // modulo below never divides by zero.
    const int maxRand = w1 + w2 + w3 + 10;
    const int id = m_tuijianLibaoId;
    // -1 means no recommendation. A recommended pack is returned without a draw unless it is
    // already bought; pack 4 is never counted as bought.
    if (id != -1) {
        const bool alreadyBought = (id == 1 && b1 == 1) || (id == 2 && b2 == 1) || (id == 3 && b3 == 1);
        if (id >= 1 && id <= 4 && !alreadyBought) return id;
        // Only packs 1..4 exist; anything else from the server is drawn like no recommendation.
        if (id < 1 || id > 4) eng::logWarn("server recommended gift pack %d, which does not exist; drawing one", id);
    }
    // With nothing bought the total is 100: 0..9 draws pack 1, 10..59 pack 2, 60..89 pack 3 and
    // 90..99 pack 4. Once pack 2 is bought the total is 50: 0..9 pack 1, 10..39 pack 3, 40..49
    // pack 4.
    const unsigned r = eng::random32() % static_cast<unsigned>(maxRand);
    int pack = 4;
    if (w1 != 0 && r < static_cast<unsigned>(w1)) pack = 1;
    else if (w2 != 0 && r < static_cast<unsigned>(w1 + w2)) pack = 2;
    else if (w3 != 0 && r < static_cast<unsigned>(w1 + w2 + w3)) pack = 3;
    eng::log("maxRand == %d.. 推荐礼包ID == %d", maxRand, pack);
    return pack;
}

std::string UserInfo::getCurTimeString() {
    // The time comes from the engine's clock, not from the server time kept in m_serverTime.
    const eng::Clock& clock = eng::Clock::get();
    eng::LocalTime t = clock.localTime(clock.now());
    // "%20" is passed as an argument because inside the format string it would be read as the
    // start of a conversion. Month and day are not padded but the time is: month 3, day 5 at
    // 7:08:09 ends in "-3-5%2007:08:09".
    return eng::format("%d-%d-%d%s%.2d:%.2d:%.2d", t.year, t.month, t.day, "%20", t.hour, t.minute, t.second);
}
