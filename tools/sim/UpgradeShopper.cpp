/*
 * Spends the shared profile's coins on upgrades and reports the levels reached. shop() puts three
 * upgrade screens in a scene of its own, then repeats one cycle: find the lowest coin price among
 * their tracks, tap that track, and read level and balance back to see what happened. The result
 * stays in the profile, where levelsText() reads it without needing the screens.
 */
#include "UpgradeShopper.h"

#include <functional>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "profile/UserInfo.h"
#include "shop/CCarUpdateLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/CPaotaiUpdate.h"

UpgradeShopper::Basket UpgradeShopper::shop() {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    struct Counter {
        UpgradeScreen* screen;
        std::function<void(int)> tap;  // the track's upgrade button
    };
    CMyCatLayer* cat = CMyCatLayer::createCatLayer(false);
    CPaotaiUpdate* cannon = CPaotaiUpdate::createPaotaiLayer();
    CCarUpdateLayer* car = CCarUpdateLayer::createCarLayer();
    Basket basket;
    if (!cat || !cannon || !car) {
        eng::logError("economy: an upgrade screen cannot be built");
        d->reset();
        return basket;
    }
    scene->addChild(cat, 0, CMyCatLayer::kTag);
    scene->addChild(cannon, 0, CPaotaiUpdate::kTag);
    scene->addChild(car, 0, CCarUpdateLayer::kTag);
    d->runFrames(1);
    // Rows must follow the Screen enum, since a row's index also selects the entry of
    // basket.steps. Tags start at 1001 on the cat screen and at 1000 on the others: track 2 is
    // 1003 there, but 1002 on the cannon.
    const Counter counters[kScreens] = {{cat, [cat](int t) { cat->onUpdateCallback(1001 + t); }},
                                        {cannon, [cannon](int t) { cannon->onUpBtnCallback(1000 + t); }},
                                        {car, [car](int t) { car->onUpdateCallback(1000 + t); }}};
    UserInfo* user = UserInfo::shardUserInfo();
    std::set<std::pair<int, int>> refused;  // locked or capped: stays so while no diamonds are spent
    for (;;) {
        int bestScreen = -1, bestTrack = 0;
        double bestPrice = 0;
        for (int s = 0; s < kScreens; ++s) {
            const UpgradeScreen* screen = counters[s].screen;
            for (int t = 0; t < screen->trackCount(); ++t) {
                double price = 0;
                if (refused.count({s, t}) || screen->level(t) >= UpgradeScreen::kMaxLevel || !screen->coinPrice(t, price)) continue;
                // The strict comparison keeps the first of equal prices: cat before cannon before
                // car, then the lower track.
                if (bestScreen < 0 || price < bestPrice) {
                    bestScreen = s;
                    bestTrack = t;
                    bestPrice = price;
                }
            }
        }
        // bestPrice is the minimum, so when it is out of reach every other candidate is too.
        if (bestScreen < 0 || !user->canAfford(UserInfo::Currency::Coins, bestPrice)) break;
        const Counter& c = counters[bestScreen];
        const int before = c.screen->level(bestTrack);
        const double coins = user->getGameMoney();
        c.tap(bestTrack);
        // The tap returns nothing, so an unchanged level is the sign of a refusal; unless
        // remembered, the same track would be picked forever.
        if (c.screen->level(bestTrack) == before) {
            refused.insert({bestScreen, bestTrack});
            continue;
        }
        ++basket.steps[bestScreen];
        basket.coins += coins - user->getGameMoney();
    }
    d->reset();
    return basket;
}

std::string UpgradeShopper::levelsText() {
    UserInfo* user = UserInfo::shardUserInfo();
    auto list = [](const std::vector<int>& v, std::size_t from, std::size_t to) {
        std::string out;
        for (std::size_t i = from; i < to && i < v.size(); ++i) out += " " + std::to_string(v[i]);
        return out;
    };
    const std::vector<int> mao = user->getUpgradeRecord(UserInfo::Record::Mao);
    const std::vector<int> pao = user->getUpgradeRecord(UserInfo::Record::Pao);
    // Slot 0 is a flag for the cat and the grade for the cannon; the listed levels start at slot
    // 1.
    std::string out = eng::format("cat (yellow cat %s):%s\n", mao[0] ? "yes" : "no", list(mao, 1, mao.size()).c_str());
    out += eng::format("cannon (grade %d):%s\n", pao[0], list(pao, 1, pao.size()).c_str());
    for (int car = 1; car <= 3; ++car) {
        if (!user->isCarUnlocked(car)) continue;
        const std::vector<int> r = user->getUpgradeRecord(UserInfo::carRecord(car));
        // The skill's slot has the car's own number, so car 2 reads r[2]; slots 4 to 6 follow for
        // every car.
        out += eng::format("car %d (skill, speed, power, life): %d%s\n", car, r[static_cast<std::size_t>(car)],
                           list(r, 4, 7).c_str());
    }
    return out;
}
