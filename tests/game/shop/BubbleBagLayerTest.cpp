// The bag and the pre-battle loadout: which tiles show, the loadout rules, the default fill, the
// stamina a start costs, and the start that builds the battle with the chosen items.
#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "battle/MainGameLayer.h"
#include "engine/core/Director.h"
#include "shop/BubbleBagLayer.h"
#include "shop/GoodData.h"

namespace {

// Opens the bag with a given mode, level and entry value, drives it by direct method calls and
// reads back tiles, chosen ids, stamina and the running scene. Mode and level reach the bag
// through the shared profile, and a start leaves the chosen ids there in m_battleItems. Tests that
// loop over cases keep one profile throughout, so each round opens a new bag and sets only what it
// needs.
class BubbleBagLayerTest : public ShopFixture {
protected:
    // Mode and level are set before the bag is created and the entry value before it joins the
    // scene, so all three are there when it enters. A failed create ends in a plain null return,
    // as ASSERT_NE cannot be used in a function that returns a value.
    BubbleBagLayer* openBag(int enterLayer, int mode = MainGameLayer::kModeStory, int level = 5) {
        user().m_playModel = mode;
        user().m_curLevel = level;
        BubbleBagLayer* bag = BubbleBagLayer::createBubbleBagLayer();
        EXPECT_NE(bag, nullptr);
        if (!bag) return nullptr;
        bag->setEnterLayer(enterLayer);
        scene->addChild(bag, 1, BubbleBagLayer::kTag);
        frames(1);
        return bag;
    }
    static std::vector<int> ids(const BubbleBagLayer* bag) {
        std::vector<int> out;
        for (GoodData* t : bag->tiles()) out.push_back(t->m_id);
        return out;
    }
    // Runs the start and the animation that ends in the battle.
    eng::Scene* start(BubbleBagLayer* bag) {
        bag->startMenuCall();
        seconds(6);
        return director()->getRunningScene();
    }
};

TEST_F(BubbleBagLayerTest, TilesShownByMode) {
    EXPECT_EQ(ids(openBag(-1)), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18}));
    scene->removeAllChildren();
    EXPECT_EQ(ids(openBag(6)), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14}));
    scene->removeAllChildren();
    EXPECT_EQ(ids(openBag(2, MainGameLayer::kModeCounter)), (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14}));
}

TEST_F(BubbleBagLayerTest, NewProfileLocksAndDefaultLoadout) {
    BubbleBagLayer* bag = openBag(6);
    for (GoodData* t : bag->tiles()) {
        // Among the tiles of this entry that leaves 1, 2, 3, 4 and 13 open; 7 is in the range but
        // has no tile.
        const bool lockedOnNewProfile = t->m_id == 5 || t->m_id == 6 || (t->m_id >= 7 && t->m_id <= 12) || t->m_id == 14;
        EXPECT_EQ(t->m_isLocked, lockedOnNewProfile) << t->m_id;
    }
    EXPECT_EQ(bag->chosenIds(), (std::vector<int>{1, 2, 3, 4}));
    user().raiseUpgradeField(UserInfo::Record::Mao, 0, 1);  // the yellow cat opens 7..10
    std::vector<int> usable = user().getLockDaojuInfo();
    for (int id = 7; id <= 10; ++id) EXPECT_EQ(usable[id - 1], 1) << id;
}

TEST_F(BubbleBagLayerTest, LoadoutRules) {
    user().raiseUpgradeField(UserInfo::Record::Mao, 0, 1);
    struct Case {
        int mode;
        std::vector<int> taps;  // ids tapped in order, starting from the default four
        std::vector<int> chosen;
        const char* message;  // logged dialog, "" for none
    };
    // A tap on a chosen id takes it out, a tap on another tries to add it. So 8 alone is refused
    // by the full four, while 4 then 8 frees a slot and 8 goes in even with none owned, along with
    // the offer to buy. 5 is still locked, and 13 and 9 are barred by their modes although a slot
    // is free.
    const Case cases[] = {
        {MainGameLayer::kModeStory, {8}, {1, 2, 3, 4}, "每次游戏最多带入4种道具"},
        {MainGameLayer::kModeStory, {4, 8}, {1, 2, 3, 8}, "道具不足，现在购买？"},
        {MainGameLayer::kModeStory, {1, 2, 3, 4}, {}, ""},
        {MainGameLayer::kModeStory, {5}, {1, 2, 3, 4}, "解锁机"},
        {MainGameLayer::kModeCounter, {4, 13}, {1, 2, 3}, "反击模式下，无法使用此道具"},
        {MainGameLayer::kModeEndless, {4, 9}, {1, 2, 3}, "无尽模式下，无法使用此道具"},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        // Otherwise a message from an earlier case could satisfy the check below.
        logLines.clear();
        BubbleBagLayer* bag = openBag(2, c.mode);
        for (int id : c.taps) bag->callToGameVec(bag->tileOf(id));
        EXPECT_EQ(bag->chosenIds(), c.chosen) << c.mode << " " << c.taps.back();
        if (*c.message) EXPECT_TRUE(logged(c.message)) << c.message;
    }
}

TEST_F(BubbleBagLayerTest, DefaultFillAndTheBarOrder) {
    user().raiseUpgradeField(UserInfo::Record::Mao, 0, 1);
    user().addGoodData(13, 5);
    user().addGoodData(10, 2);
    struct Case {
        std::vector<int> keep;
        std::vector<int> battle;
    };
    // With 2 and 10 kept, 2 is not doubled: 1 and 3 join and 4 finds no slot left, giving {10, 1,
    // 2, 3}.
    const Case cases[] = {{{}, {1, 2, 3, 4}}, {{8}, {8, 1, 2, 3}}, {{2, 10}, {10, 1, 2, 3}}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        BubbleBagLayer* bag = openBag(6);
        // The bag opens with the default four, so one tap on each empties the loadout.
        for (int id : {1, 2, 3, 4}) bag->callToGameVec(bag->tileOf(id));
        for (int id : c.keep) bag->callToGameVec(bag->tileOf(id));
        bag->daojuLanSort();
        bag->daojuMoRen();
        EXPECT_EQ(bag->chosenIds(), c.battle);
        // The bar: the rest, most owned first, none of the loadout, no fuel outside counter-attack.
        ASSERT_FALSE(bag->restIds().empty());
        EXPECT_EQ(bag->restIds().front(), 13);
        for (int id : c.battle) EXPECT_EQ(std::count(bag->restIds().begin(), bag->restIds().end(), id), 0);
        EXPECT_EQ(std::count(bag->restIds().begin(), bag->restIds().end(), 9), 0);
    }
}

TEST_F(BubbleBagLayerTest, StaminaBottles) {
    struct Case {
        int id, stamina, after, bottlesLeft;
    };
    // Bottle 16 adds 5: at 115 it reaches 120 exactly, but at 118 it is refused and stays in the
    // bag. 17 takes 30 to 60; 18 is drunk even at 119 and stops at 120.
    const Case cases[] = {{16, 118, 118, 1}, {16, 115, 120, 0}, {17, 30, 60, 0}, {18, 119, 120, 0}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        user().addGoodData(c.id, 1 - user().getGoodNumByID(c.id));
        user().setGameHp(c.stamina);
        BubbleBagLayer* bag = openBag(-1);
        bag->useHPdaoju(bag->tileOf(c.id));
        EXPECT_EQ(user().getGameHp(), c.after) << c.id << " at " << c.stamina;
        EXPECT_EQ(user().getGoodNumByID(c.id), c.bottlesLeft);
    }
}

TEST_F(BubbleBagLayerTest, StartCostsFiveStaminaExceptTheFirstNewLevels) {
    struct Case {
        int newest, level, stamina, after;
        bool starts;
    };
    // Levels 1 and 3 are free while they are the newest; replaying 2 with 5 as the newest costs 5,
    // from 30 to 25. With 4 stamina the start is refused and nothing is taken.
    const Case cases[] = {
        {1, 1, 30, 30, true}, {3, 3, 30, 30, true}, {5, 2, 30, 25, true}, {5, 5, 30, 25, true}, {5, 5, 4, 4, false},
    };
    for (const Case& c : cases) {
        runScene();
        // A successful start replaced the running scene, so the member has to follow before it
        // serves as the scene to compare with.
        scene = director()->getRunningScene();
        user().setGameLevel(c.newest);
        user().setGameHp(c.stamina);
        BubbleBagLayer* bag = openBag(6, MainGameLayer::kModeStory, c.level);
        eng::Scene* now = start(bag);
        EXPECT_EQ(user().getGameHp(), c.after) << c.level;
        EXPECT_EQ(now != scene, c.starts) << c.level;
        if (c.starts) {
            auto* battle = dynamic_cast<MainGameLayer*>(now->getChildByTag(MainGameLayer::kModeStory));
            EXPECT_NE(battle, nullptr);
        } else {
            EXPECT_TRUE(logged("no-stamina dialog"));
        }
    }
}

TEST_F(BubbleBagLayerTest, ChosenItemsReachTheBattle) {
    user().setGameLevel(10);
    user().setGameHp(30);
    user().raiseUpgradeField(UserInfo::Record::Mao, 0, 1);
    BubbleBagLayer* bag = openBag(6, MainGameLayer::kModeStory, 10);
    for (int id : {1, 2, 3, 4, 8}) bag->callToGameVec(bag->tileOf(id));
    eng::RefPtr<BubbleBagLayer> keep(bag);  // the start replaces its scene; the bag is pressed again below
    start(bag);
    // Only 8 was left chosen; the start filled the other three slots with 1, 2 and 3.
    EXPECT_EQ(user().m_battleItems, (std::vector<int>{8, 1, 2, 3}));
    // A second start on the same screen spends nothing more.
    const int hp = user().getGameHp();
    bag->startMenuCall();
    EXPECT_EQ(user().getGameHp(), hp);
}

}  // namespace
