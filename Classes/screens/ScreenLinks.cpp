#include "screens/ScreenLinks.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/services/Audio.h"
#include "profile/UserInfo.h"
#include "screens/ScreenTags.h"

namespace links {

namespace {
void notYet(const char* what) { eng::log("front end: %s is not available in this build", what); }
}  // namespace

void runMusic(int tag) { eng::log("music tag %d", tag); }

void playEffect(const std::string& file) {
    if (UserInfo::shardUserInfo()->m_soundOn) eng::AudioEngine::getInstance()->playEffect(file);
}

void leaveGame() { notYet("leaving the game"); }
std::string deviceIdentifier() { return ""; }
void sendEvent(int kind, const std::string& name) { eng::log("analytics %d %s", kind, name.c_str()); }
void reportSpend(int kind, const std::string& event, const std::string& amount, const std::string& item) {
    eng::log("analytics %d %s %s %s", kind, event.c_str(), amount.c_str(), item.c_str());
}
void moreGames() { notYet("more games"); }

StaminaNow staminaCatchUp(bool) { return {UserInfo::shardUserInfo()->getGameHp(), 0}; }
void addStamina(int points) { UserInfo::shardUserInfo()->addGameHp(points); }

void sendToServer(int type, const std::string&) { UserInfo::shardUserInfo()->sendDataToServer(type); }

void openBag(int enterTag, int) { eng::log("front end: the bag (entry %d) is not available yet", enterTag); }
void openShop(int enterTag, int menu) { eng::log("front end: the shop (entry %d, menu %d) is not available yet", enterTag, menu); }
void openUpgradeMenu(int) { notYet("the upgrade menu"); }
void openCatUpgrade(int) { notYet("the cat upgrade"); }
void openGiftCode(int) { notYet("the gift-code screen"); }
void openFirstPurchase(int) { notYet("the first-purchase offer"); }
void openModeUnlock(eng::Node*, int, std::function<void()>) { notYet("the mode-unlock dialog"); }
void showRecommendedPack(int, int, std::function<void()> afterClose) {
    notYet("the recommended pack");
    if (afterClose) afterClose();
}
void openPurchase(eng::Node*, int goodsId, int, std::function<void()>) {
    eng::log("front end: the purchase dialog for goods %d is not available yet", goodsId);
}
void openBeginnerPack(int) { notYet("the beginner pack"); }

void addWanderingZombie(eng::Node*, int, eng::Vec2, float) {}

void addTutorialMask(eng::Node*, eng::Vec2, int kind, int step) {
    eng::log("front end: lesson mask %d/%d is not available yet", kind, step);
}

}  // namespace links
