#pragma once
// The player's profile: every persisted value of the game lives in the engine's key-value store
// under a key only this class knows, plus the in-memory state that screens hand to each other and
// to the battle. One instance for the whole process (shardUserInfo), main thread only.
//
// Getters of persisted values read the store each time; setters write and flush at once. A stored
// value in the wrong format reads as its default, with a log line. Debits that would take a
// balance below zero are refused (false, nothing written).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Node.h"

namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

class UserInfo : public eng::Node {
public:
    static UserInfo* shardUserInfo();
    // Tests and tools only: forgets the shared profile so the next shardUserInfo() builds a new one
    // over the store as it is then (first-run initialisation included).
    static void resetShared();

    // --- currencies and stamina ---------------------------------------------------------------
    float getGameMoney();
    void setGameMoney(float coins);  // negative values store 0
    // Stores the current coins truncated to an integer plus d; refused when the result is negative.
    bool addGameMoney(float d);
    int getGameZuan();  // the stored float, truncated
    bool addGameZuan(int d);
    float getChongzhiMoney();
    bool addChongzhiMoney(float d);
    int getGameHp();
    void setGameHp(int hp);  // stores min(hp, 120), never below 0
    // Adds d (negative to spend) after crediting the whole periods regenerated since the last
    // refresh; keeps the phase of the running period. Refused (false, nothing written) when the
    // stamina cannot pay -d.
    bool addGameHp(int d);
    int getGoodNumByID(int id);
    // Bag count of goods id plus d (d may be negative); refused when the count would drop below 0.
    bool addGoodData(int id, int d);
    int getGameChoujiangJuan();  // lottery tickets, goods id 19

    // --- progress and records -----------------------------------------------------------------
    int getGameLevel();
    void setGameLevel(int level);
    // (stars 0..3, best score) of a story level; "0,0" when never played.
    std::pair<int, float> getLevelData(int lv);
    // Keeps the larger score and the larger star count, independently.
    void setLevelData(int lv, float score, int stars);
    int getAllStarts();
    void addAllStars(int d);
    int getMaxScore();
    void setMaxScore(int score);  // raise-only
    int getMaxZoomNum();
    void setMaxZoomNum(int num);  // raise-only
    float getMaxDis();
    void setMaxDis(float dis);  // raise-only
    // Raw upgrade records (numbers: upgrade tracks). i is the car 1..3.
    std::string getCarInfo(int i);
    void setCarInfo(const std::string& info, int i);
    std::string getPaoInfo();
    void setPaoInfo(const std::string& info);
    std::string getMaoInfo();
    void setMaoInfo(const std::string& info);
    std::string getChengjiuData();
    int getChengjiuDataByKey(int k);  // counter k 1..11; 0 for any other k
    void setChengjiuData(int k, int v);
    int getCurrentCar();  // "currentCarKey" clamped to 0..2
    void setCurrentCar(int car);
    int getFalaliLock();
    void setFalaliLock(int unlocked);
    int getLaoyecheLock();
    void setLaoyecheLock(int unlocked);

    // --- battle hand-over (in memory) ---------------------------------------------------------
    void setIsWin(bool win) { m_isWin = win; }
    bool getIsWin() const { return m_isWin; }
    void setWinStarNum(int stars) { m_winStarNum = stars; }
    int getWinStarNum() const { return m_winStarNum; }
    void setCurScore(float score) { m_curScore = score; }
    float getCurScore() const { return m_curScore; }
    // Kept only when the battle was won.
    void setCurMoney(float money);
    float getCurMoney() const { return m_isWin ? m_curMoney : 0.f; }

    // --- identity -----------------------------------------------------------------------------
    // 0 until the server gave an id; asks for a login while it is 0.
    int getUserId();
    void setUserId(int id);
    std::string getUserName();  // "moren" when none is stored
    void setUserName(const char* name);
    int getUserIconId();
    void setUserIconID(int id);
    std::string getUserIcon();  // "touxiang_01.png" when none is stored
    void setUserIcon(const char* icon);
    std::string getMacAdress();
    void setMacAdress(const std::string& mac);

    // --- flags, tutorial and first-time hints -------------------------------------------------
    int getSaveStage();  // "isHaveSaveFile": 0 nothing stored, 1 first run ... 4 first battle
    void setSaveStage(int stage);
    bool getXinShou();
    void setXinShou(bool v);
    bool getShouChong();
    void setShouChong(bool v);
    bool getNoEndJiesuo();
    void setNoEndJiesuo(bool v);
    bool getCountJiesuo();
    void setCountJiesuo(bool v);
    bool getBuyDaoJuLan();
    void setBuyDaoJuLan(bool v);
    bool getFirstIntoGame();
    void setFirstIntoGame(bool v);
    int getTeachCard();
    void setTeachCard(int v);
    int getTishi();  // "TishiNewBubble": highest level whose new bubble has been revealed
    void setTishi(int v);
    int getJxlv();
    void setJxlv(int v);
    int getJiaoXueStep();
    void setJiaoXueStep(int v);
    bool getNoEndTeach();
    void setNoEndTeach(bool v);
    bool getCounterTeach();
    void setCounterTeach(bool v);
    bool getMiaozhunxianTeach();
    void setMiaozhunxianTeach(bool v);
    bool getColorModelTeach();
    void setColorModelTeach(bool v);
    bool getUpdateTeach();
    void setUpdateTeach(bool v);
    bool getMusicSwitch();  // "opMusic"
    void setMusicSwitch(bool on);
    bool getSoundSwitch();  // "opSoundEffect"
    void setSoundSwitch(bool on);

    // --- sign-in ------------------------------------------------------------------------------
    int getQian_day();
    void setQian_day(int days);
    long getFirstQian_time();  // seconds since the epoch; 0 when never set
    void setFirstQian_time(long seconds);
    long getLastQian_time();
    void setLastQian_time(long seconds);

    // --- stamina clock moment (the clock's arithmetic lives with the stamina rules) ------------
    struct ClockMoment {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };
    bool getClockStarted();  // "TIME"
    ClockMoment getClockMoment();
    void setClockMoment(const ClockMoment& m);  // also sets "TIME"

    // --- derived lists ------------------------------------------------------------------------
    // One-time gift packs bought: {pack 1, pack 3, pack 2}, 1 = bought.
    std::vector<int> getlockLibaoVecInfo();
    void setlockLibaoInfo(const std::vector<int>& flags);
    // Eighteen availability marks of the shop and bag items.
    std::vector<int> getLockDaojuInfo();
    // Gift pack (1..4) to recommend.
    int getTuijianLibao();

    // --- bubble sheets ------------------------------------------------------------------------
    // Loads the bubble sheet for (entry mode, level model) unless it is already loaded.
    void addSpriteCache(int mode, int model);
    // The bubble sheet in use (without extension); "allBubbles01" when none was chosen.
    std::string getBubbleSheet() const { return m_bubbleSheet.empty() ? "allBubbles01" : m_bubbleSheet; }

    // Local time as "Y-M-D%20HH:MM:SS" (the %20 is a URL-encoded blank).
    std::string getCurTimeString();

    // --- game server -------------------------------------------------------------------------
    // Sends request `type` (0 login, 1 name, 2 score upload, 3 rank, 4 head icon, 5 time,
    // 6 configuration, 7 gift code `arg`). Replies arrive in onHttpRequestCompleted on the main thread;
    // the last rank, time or gift-code reply is kept in m_serverReply ("-1" after a failure) and
    // announced with "GotRanking", "GotTimes" or "GetLiPinMaOK"; "GotMessage" follows every reply a
    // waiting veil may wait for. Only one login is in flight at a time.
    void sendDataToServer(int type, std::string arg = {});
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    int getCheckKey(int value);
    // Logs a successful purchase (fire and forget).
    void sendChongzhiPhoto();
    // Server clock: setServerTime and getTimeByServer are with the stamina below.
    // Base address ("http://host:port"); empty means offline: every request fails at once.
    static void setServerAddress(std::string url);
    static const std::string& getServerAddress();
    // Connect and whole-request time-outs in seconds (10 and 20 by default).
    static void setServerTimeouts(float connect, float total);

    // --- battle results -----------------------------------------------------------------------
    // While a batch is open the profile's writes wait; the outermost batch commits them all at once,
    // so a process killed in between keeps all of them or none.
    class WriteBatch {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
    };
    struct StoryWin {
        int level = 1;
        float score = 0;
        int stars = 0;
        float coins = 0;  // picked up in the battle
    };
    // Stamina given for winning a level whose record held oldStars (-1: never played).
    static int winHpReward(int level, int oldStars);
    // Records a won story level in one commit: the lesson level, the stars gained added to the
    // total, the level's best score and stars, the next level unlocked, the coins and the stamina
    // reward. Returns the stamina reward.
    int recordStoryWin(const StoryWin& win);
    // A win as text and back, for a purchase that carries it (the paid win); false when malformed.
    static std::string encodeStoryWin(const StoryWin& win);
    static bool decodeStoryWin(const std::string& text, StoryWin& win);
    // The last story level: a win there unlocks nothing more.
    static constexpr int kLastStoryLevel = 100;

    // --- first-sight hints ----------------------------------------------------------------------
    // "TishiShown": the highest story level whose first-sight hint the player has closed.
    int getTishiShown();
    void setTishiShown(int level);

    // --- colour-blind bubbles -----------------------------------------------------------------
    // "ColourGlyphs" (off by default): each bubble colour also shows its own shape. Setting it
    // writes through and switches the bubble sprites made from then on.
    bool getColourGlyphs();
    void setColourGlyphs(bool on);

    // --- stamina ------------------------------------------------------------------------------
    // One point every kHpPeriod seconds while below kHpRegenCeiling; writes above kMaxGameHp store it.
    static constexpr int kHpPeriod = 600;
    static constexpr int kHpRegenCeiling = 30;
    // Day number of a date counted from 1 January 1900; 0 (logged) before 1900.
    static int timeSum(int year, int month, int day);
    // Seconds since the stored regeneration moment, negative when the clock went back. The first
    // call stores the moment (and returns 0). "Now" is the server's clock once a time reply came.
    int64_t getTimeSub();
    // Stores the moment t seconds before now as the regeneration moment (0 <= t < kHpPeriod).
    void setTime(int t);
    // What a header shows after the catch-up: the stamina and the seconds until the next point
    // (0 when the stamina does not regenerate).
    struct StaminaState {
        int hp = 0;
        int countdown = 0;
    };
    // The header's catch-up and its one-second tick: credits the whole periods elapsed (up to the
    // ceiling) and keeps the running one. The countdown comes from the stored moment, not from a
    // counter the callers decrement, so any number of headers ticking cannot speed it up.
    StaminaState refreshStamina();
    // Seconds until the next point without crediting anything (the no-stamina dialog); 0 when full.
    int staminaCountdown();
    // "%.2d:%.2d" minutes and seconds.
    static std::string formatCountdown(int seconds);
    // The server's clock in milliseconds since the epoch (a time reply); becomes the stamina's "now".
    void setServerTime(int64_t ms);
    int64_t getTimeByServer() const { return m_serverTime > 0 ? m_serverTime : 0; }

    // --- audio --------------------------------------------------------------------------------
    // Music of a tag 0..10 ("" for any other tag).
    static std::string musicFileForTag(int tag);
    // Plays the tag's music looping, replacing what played; paused at once while music is off. A
    // tag outside the table changes nothing (logged).
    void runMusicByTAG(int tag);
    void playEffect(const std::string& file);  // once, only while sound effects are on
    // kind (0 app, 1 music switch, 2 sound switch) is informative only. Resume only while music is on.
    void pauseMusicOrSound(int kind);
    void resumeMusicOrSound(int kind);
    bool isMusicRunning();
    void preloadMusic();
    // The common sprite sheets (each loaded once).
    void addBubbleCache();
    // The two player switches (settings and pause screens, and the Java side's isMusicPlay).
    void setMusicOn(bool on);
    void setSoundOn(bool on);  // off also pauses the music; on resumes it while music is on

    // --- purchases ----------------------------------------------------------------------------
    // A real-money purchase is exactly once: it gets an order number and is stored as pending
    // (flushed) before the Java side is asked to charge; the answer for that order credits it once,
    // in the same flush that clears the pending record; only the listener that started it hears
    // "BuySuccess" or "BuyFailed". Doubled, late, unsolicited and foreign answers credit nothing.
    //
    // What a product credits: run inside the store batch of the settlement, through UserInfo's own
    // methods. The economy registers one per product index it sells.
    using PurchaseCredit = std::function<void(UserInfo& profile, int product)>;
    static void setPurchaseCredit(int product, PurchaseCredit credit);
    static bool hasPurchaseCredit(int product);
    // Starts a purchase of the product index (MyTool's product table) for the listener (the screen
    // that observes "BuySuccess"/"BuyFailed"). Refused (false) while another purchase is pending,
    // for a product nobody registered a credit for, and when the Java side cannot charge (the
    // listener then hears "BuyFailed" at once). orderData is stored with the order for its credit
    // (getPendingOrderData), so that what the purchase stands for survives a restart with it.
    bool startPurchase(int product, const void* listener, const std::string& orderData = {});
    // The Java side's answer for an order (result 1 = paid). True when it credited.
    bool finishPurchase(const std::string& orderId, int result);
    // An answer without an order number: it is for the pending order, if any.
    bool finishPendingPurchase(int result);
    // At start-up and when the app returns to the foreground: asks the Java side whether the
    // pending order was paid; paid is credited, not paid is dropped (at start-up also when the Java
    // side cannot tell), still running is kept.
    void settlePendingPurchase(bool atStartUp);
    bool hasPendingPurchase();
    std::string getPendingOrderId();
    int getPendingProduct();
    // What the pending order carries for its credit ("" when none or nothing pending).
    std::string getPendingOrderData();
    // Screens forget their listener registration when they go (so a late success reaches nobody).
    void forgetPurchaseListener(const void* listener);
    // At every start, once the Java side is there: the device identifier ("macAdress") and the
    // settlement of a purchase left pending by the last run.
    void connectJavaSide();

    // --- economy: checked payments, credits and upgrade records -------------------------------
    // Every payment below runs inside one WriteBatch: a debit and what it buys are one commit.
    enum class Currency { Coins, Diamonds };
    // A balance equal to the price is enough (both compared as doubles).
    bool canAfford(Currency c, double price);
    // Debits price relatively and runs apply (further UserInfo writes), all in one flush. Refused,
    // with nothing written, when the balance is short or the price is negative or not a number.
    bool payAndApply(Currency c, double price, const std::function<void()>& apply = {});
    // Goods ids that may be counted in the bag: 1..19.
    static bool isGoodsId(int id) { return id >= 1 && id <= 19; }
    // Adds n > 0 of a known goods id; anything else is refused with a log line.
    bool creditGoods(int id, int n);
    // Credits coins and diamonds (n > 0, capped); refused otherwise.
    bool creditMoney(int64_t coins);
    bool creditZuan(int64_t diamonds);

    // Upgrade records as numbers. Mao: yellow-cat flag, then 8 levels. Pao: grade 1..3, then 11
    // levels. Car d (1..3): d, wrench, fist, nitrogen, speed, power, life. Every value read is
    // clamped (levels 0..9, grade 1..3, flags 0..1).
    enum class Record { Mao, Pao, Car1, Car2, Car3 };
    static Record carRecord(int car) { return car == 2 ? Record::Car2 : car == 3 ? Record::Car3 : Record::Car1; }
    std::vector<int> getUpgradeRecord(Record r);
    // Re-reads the stored record and raises one field to value (clamped); never lowers a level,
    // grade or unlock flag, so a screen's stale copy cannot revert what a pack or another screen wrote.
    void raiseUpgradeField(Record r, int index, int value);
    // Car unlocks (2 laoyeche, 3 falali), raise-only.
    void unlockCar(int car);
    bool isCarUnlocked(int car);

    // --- front end ----------------------------------------------------------------------------
    // The number of the latest rank request: a screen that switched boards after request n takes
    // only replies to later requests.
    int getRankSeq() const { return m_rankSeq; }

    // --- in-memory state (not persisted unless a key is named) --------------------------------
    bool m_musicPreloaded = false;
    bool m_musicOn = true, m_soundOn = true;
    int m_tuijianLibaoId = -1;
    bool m_libao1Shown = true;
    bool m_gotReply = false;
    int64_t m_serverTime = 0;
    int m_userId = 0;
    std::string m_oldUserName;
    std::string m_userName = "默认";
    int m_userIconId = 0;
    std::string m_userIcon;
    std::string m_serverReply;
    int m_failCount = 0;
    int m_killNum = 0;
    float m_runDistance = 0;
    int m_gameHp = 0;
    int m_playModel = -1;  // -1 none, 10 story, 11 counter-attack, 12 endless
    int m_teachCard = 0, m_tishiNewBubble = 0, m_mapLevel = 0;
    bool m_backFromBattle = false;
    std::string m_bubbleSheet;
    int m_curLevel = 1;
    int m_winHpReward = 0;
    float m_curMoney = 0;
    float m_curScore = 0;
    bool m_isWin = false;
    int m_winStarNum = 0;
    bool m_buyDaoJuLan = false, m_xinShou = false;
    bool m_targetShowing = false;
    bool m_noEndJiesuo = false, m_countJiesuo = false;
    std::vector<int> m_battleItems, m_battleItems2;
    std::string m_payDate;
    int m_fallBuyCount = 0, m_fallBuyMark = 0;
    int m_payIndex = 0;
    float m_payMoney = 0, m_payCoin = 0;
    std::string m_channel;
    std::string m_payOrderNo;
    std::string m_tdOrderId;
    int m_sdkType = 0;
    bool m_paying = false;
    bool m_libaoPopOpen = false;

    // Profile limits.
    static constexpr int kMaxGameHp = 120;
    static constexpr int kChengjiuCount = 11;

private:
    UserInfo();
    ~UserInfo() override;
    void checkSaveFile();
    // The stamina clock keeps the phase of its running period here after a change.
    void keepStaminaPhase(int64_t elapsed);

    // --- stamina, audio and purchases (private) ------------------------------------------------
    int64_t staminaNow() const;  // epoch seconds of the stamina clock
    int64_t m_serverClockOffset = 0;  // server seconds minus device seconds, once known
    bool m_serverClockKnown = false;
    const void* m_purchaseListener = nullptr;  // in memory: a restart has no screen waiting
    bool creditPendingPurchase(const std::string& orderId);
    void failPendingPurchase(const std::string& why);

    bool m_resetting = false;

    // Game server client state.
    void sendRequest(std::string_view endpoint, const std::string& body, const char* tag, int rankSeq = 0);
    void handleReply(const std::string& tag, const std::string& body);
    void failRequest(const std::string& tag);
    bool m_loginInFlight = false;
    int m_rankSeq = 0;  // the latest rank request; older rank replies are dropped
};
