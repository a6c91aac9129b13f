/*
 * Carries parsed flags into the running program: a check, process-wide settings, window options
 * and a delayed purchase. The settings land in shared state (logger, random generator, file
 * utilities, UserInfo), so they must be applied before the code that reads them runs. The purchase
 * instead needs the director's scheduler and reports its outcome through the log.
 */
#include "HostSetup.h"

#include "battle/BattleLaunch.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/services/NotificationCenter.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"

std::string hostOptionsProblem(const Options& o) {
    if (o.level && !hasBattleData({*o.level, battleModeNamed(o.mode)}))
        return eng::format("level %d has no formation to play", *o.level);
    return {};
}

void applyHostOptions(const Options& o) {
    eng::setStderrLogLevel(o.verbose ? eng::LogLevel::Info : eng::LogLevel::Warn);
    // Tests whether a seed was given, not its value, so --seed 0 still seeds.
    if (o.seed) eng::Random::instance().seed(*o.seed);
    if (!o.dataDir.empty()) eng::FileUtils::getInstance()->setWritablePath(o.dataDir);
    // --offline wins when --server is given too.
    if (o.offline) UserInfo::setServerAddress("");
    else if (!o.server.empty()) UserInfo::setServerAddress(o.server);
}

eng::HostOptions windowOptions(const Options& o) {
    eng::HostOptions ho;
    ho.width = o.width;
    ho.height = o.height;
    // Screenshots should not wait for a display's refresh.
    ho.vsync = o.screenshot.empty();
    // A person watching: the host paces frames itself and leaves a still screen alone.
    ho.skipIdleFrames = o.screenshot.empty();
    ho.partialRedraw = !o.wholeFrames;
    ho.reportStats = o.frameStats;
    return ho;
}

namespace {

// Hears the end of the purchase --buy started.
int g_buyListener = 0;

void reportPurchase(const char* outcome) {
    UserInfo* p = UserInfo::shardUserInfo();
    eng::logWarn("purchase (--buy): %s; the profile holds %.0f coins and %d diamonds", outcome, p->getGameMoney(), p->getGameZuan());
}

}  // namespace

void scheduleRequestedPurchase(const Options& o) {
    if (!o.buy) return;
    const int product = *o.buy;
    auto* nc = eng::NotificationCenter::getInstance();
    // The variable's address is the key for both observers and the timer; its value is not used.
    nc->addObserver(&g_buyListener, [](eng::Ref*) { reportPurchase("credited"); }, "BuySuccess");
    nc->addObserver(&g_buyListener, [](eng::Ref*) { reportPurchase("not paid, nothing credited"); }, "BuyFailed");
    eng::Director::getInstance()->getScheduler()->scheduleOnce(&g_buyListener, "buy", [product](float) {
        // A false return is reported here; the other two outcomes arrive as notifications.
        if (!MyTool::sendSMS(product, &g_buyListener)) reportPurchase("refused");
    }, 1.0f);
}
