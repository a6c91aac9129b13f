// A process killed in the middle of or right after each kind of debit and credit keeps the whole
// change or none of it: coins, diamonds, bag counts, levels and unlocks always agree.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "ShopFixture.h"
#include "common/HCSVFile.h"
#include "engine/services/KeyValueStore.h"
#include "shop/BubbleLipinmaLayer.h"
#include "shop/CCarUpdateLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/ProductCredit.h"
#include "shop/Spending.h"

namespace {

struct Snapshot {
    int coins, diamonds, bombs, tickets, catLevel, laoyeche, falali;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(UserInfo& u) {
    return {static_cast<int>(u.getGameMoney()), u.getGameZuan(), u.getGoodNumByID(2), u.getGoodNumByID(19),
            u.getUpgradeRecord(UserInfo::Record::Mao)[1], u.getLaoyecheLock(), u.getFalaliLock()};
}

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << "coins " << s.coins << " diamonds " << s.diamonds << " bombs " << s.bombs << " tickets " << s.tickets
              << " cat " << s.catLevel << " cars " << s.laoyeche << s.falali;
}

class MoneyFaultTest : public ShopFixture {
protected:
    // Runs `change` in a child that is killed in the middle of it (inside one open batch, before
    // its commit) or right after it, then reads the profile as the next start would.
    Snapshot runAndKill(const std::function<void()>& change, bool midway) {
        // The store allows one process at a time: the parent lets go of it while the child runs.
        UserInfo::resetShared();
        eng::KeyValueStore::close();
        pid_t child = fork();
        if (child == 0) {
            if (midway) {
                UserInfo::WriteBatch batch;
                change();
                raise(SIGKILL);
            }
            change();
            raise(SIGKILL);
            _exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        UserInfo::resetShared();
        eng::KeyValueStore::close();
        return snapshot(user());
    }
};

TEST_F(MoneyFaultTest, EveryDebitAndCreditIsWholeOrAbsent) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void(Snapshot&)> expect;  // what the change does to the snapshot
    };
    HCSVFile catPrices;
    ASSERT_EQ(catPrices.openFile("updateCost.csv"), 1);
    const int firstCatStep = HCSVFile::toInt(catPrices.getData(1, 1));  // track 0, level 0 -> 1
    ASSERT_GT(firstCatStep, 0);
    const Case cases[] = {
        {"item", [] { buyGoodsLot(2); }, [](Snapshot& s) { s.coins -= 3000, s.bombs += 3; }},
        {"upgrade",
         [this] {
             CMyCatLayer* cat = CMyCatLayer::createCatLayer(false);
             scene->addChild(cat);
             cat->onUpdateCallback(1001);
         },
         [firstCatStep](Snapshot& s) { s.coins -= firstCatStep, s.catLevel += 1; }},
        {"unlock",
         [this] {
             CCarUpdateLayer* car = CCarUpdateLayer::createCarLayer();
             scene->addChild(car);
             car->unlockCar(1010);
         },
         [](Snapshot& s) { s.diamonds -= 80, s.laoyeche = 1; }},
        {"pack", [] { creditProduct(13); },
         [](Snapshot& s) { s.coins += 20000, s.diamonds += 200, s.tickets += 2, s.falali = 1; }},
        {"gift code",
         [this] {
             BubbleLiPinMaOK* ok = BubbleLiPinMaOK::createBubbleLiPinMaOK();
             ok->getLiPinMaInfo({{51, 500}, {2, 3}, {19, 1}});
             scene->addChild(ok);
         },
         [](Snapshot& s) { s.coins += 500, s.bombs += 3, s.tickets += 1; }},
        {"lottery ticket spent for diamonds",
         [] { UserInfo::shardUserInfo()->payAndApply(UserInfo::Currency::Diamonds, 10, [] {
                  UserInfo::shardUserInfo()->creditGoods(19, 1);
              }); },
         [](Snapshot& s) { s.diamonds -= 10, s.tickets += 1; }},
    };
    for (const Case& c : cases) {
        for (bool midway : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (midway ? ", killed midway" : ", killed after"));
            user().setGameMoney(5000);
            user().addGameZuan(500 - user().getGameZuan());
            const Snapshot before = snapshot(user());
            Snapshot expected = before;
            if (!midway) c.expect(expected);
            const Snapshot after = runAndKill(c.change, midway);
            EXPECT_EQ(after, expected);
            // Reset what the change may have stored for the next case.
            user().setMaoInfo("0,0,0,0,0,0,0,0,0");
            user().setLaoyecheLock(0);
            user().setFalaliLock(0);
            user().addGoodData(2, -user().getGoodNumByID(2));
            user().addGoodData(19, -user().getGoodNumByID(19));
            user().setlockLibaoInfo({0, 0, 0});
        }
    }
}

}  // namespace
