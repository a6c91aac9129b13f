/*
 * Presents a won level from the values held in UserInfo and leads on to the next step.
 * createBubbleWinLayer attaches the screen; onEnter then fills in score and awards once and has
 * the stars follow half a second later. Which buttons show depends on m_enterLayer: after a battle
 * only the one to the chest, otherwise back and next. The buttons that close the screen share
 * m_busy, so only the first press counts.
 */
#include "battle/BubbleWinLayer.h"

#include "battle/BattleLinks.h"
#include "battle/BubbleGuoguanLayer.h"
#include "common/BubbleAnimations.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "profile/UserInfo.h"
#include "screens/LevelMapScene.h"

BubbleWinLayer* BubbleWinLayer::create() {
    auto* p = new BubbleWinLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    // Deleted directly, since a screen whose init failed has not been handed to the autorelease
    // pool yet.
    delete p;
    return nullptr;
}

bool BubbleWinLayer::init() {
    if (!LayoutScreen::init()) return false;
    bindMember("star1Node", &star1Node);
    bindMember("star2Node", &star2Node);
    bindMember("star3Node", &star3Node);
    bindMember("scoreNode", &scoreNode);
    bindMember("awardNode", &awardNode);
    bindMember("backBtn", &backBtn);
    bindMember("nextBtn", &nextBtn);
    bindMember("shareBtn", &shareBtn);
    bindMember("choujiangBtn", &choujiangBtn);
    bindControl("backBtnCall", [this](eng::Ref*) { backBtnCall(); });
    bindControl("nextBtnCall", [this](eng::Ref*) { nextBtnCall(); });
    bindControl("shareBtnCall", [this](eng::Ref*) { shareBtnCall(); });
    bindControl("choujiangBtnCall", [this](eng::Ref*) { choujiangBtnCall(); });
    return true;
}

// Without a parent the loaded screen is not attached and the caller gets null, just as when the
// layout fails to load.
BubbleWinLayer* BubbleWinLayer::createBubbleWinLayer(eng::Node* parent) {
    BubbleWinLayer* screen = load<BubbleWinLayer>("BubbleWinLayer", "BubbleWinLayer.ccbi");
    if (!screen || !parent) return nullptr;
    parent->addChild(screen, 10, kTag);
    return screen;
}

void BubbleWinLayer::onEnter() {
    LayoutScreen::onEnter();
    swallowTouches(-128);
    // Placed before the m_shown check on purpose: if the screen leaves before the half second is
    // up, the next entry schedules the stars again. addStars has its own flag, so they are never
    // added twice.
    if (!m_starsShown) scheduleOnce([this](float) { addStars(); }, "addStars", 0.5f);
    if (m_shown) return;  // entering again shows the same screen, it earns nothing more
    m_shown = true;
    UserInfo* user = UserInfo::shardUserInfo();
    if (user->m_musicOn && user->isMusicRunning()) user->pauseMusicOrSound(1);
    user->playEffect("success.mp3");
    if (eng::Node* score = digits(std::to_string(static_cast<int>(user->getCurScore())), "shuzi_03.png")) {
        // Anchored at its left edge, so the number starts at x = -50 and grows to the right
        // whatever its length. The cast drops fractions: 1250.9 is shown as 1250.
        score->setAnchorPoint({0, 0.5f});
        score->setPosition({-50, 0});
        scoreNode->addChild(score);
    }
    showAwards();
    showButton(shareBtn, false);
    const bool fromBattle = m_enterLayer == kEnterBattle;
    showButton(choujiangBtn, fromBattle);
    showButton(backBtn, !fromBattle);
    showButton(nextBtn, !fromBattle);
    if (fromBattle) {
        auto* glow = BubbleAnimations::create();
        glow->myInit(BubbleAnimations::kSkeleton, "zhonganniu", "anniu", BubbleAnimations::kLoop, false);
        // The glow is a sibling of the button, not its child, so it can use the button's position
        // as it is; one z order higher puts it on top.
        glow->setPosition(choujiangBtn->getPosition());
        choujiangBtn->getParent()->addChild(glow, choujiangBtn->getZOrder() + 1);
    }
    user->m_failCount = 0;
}

// Lays out one row in awardNode: coin at 0, amount from 40 rightwards, heart at 200 and the
// stamina centred at 250. Nothing is credited here; the closing notification lets observers of
// HP_CHANGE refresh to the stamina already stored.
void BubbleWinLayer::showAwards() {
    UserInfo* user = UserInfo::shardUserInfo();
    eng::Node* coin = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jinbi", BubbleAnimations::kLoop);
    awardNode->addChild(coin);
    eng::Node* coins = digits(std::to_string(static_cast<int>(user->getCurMoney())), "shuzi_03.png");
    coins->setAnchorPoint({0, 0.5f});
    coins->setPosition({40, 0});
    awardNode->addChild(coins);
    eng::Node* heart = BubbleAnimations::create(BubbleAnimations::kSkeleton, "aixin", BubbleAnimations::kLoop);
    heart->setPosition({200, 0});
    awardNode->addChild(heart);
    eng::Node* hp = digits(std::to_string(user->m_winHpReward), "shuzi_03.png");
    hp->setAnchorPoint({0.5f, 0.5f});
    hp->setPosition(heart->getPosition() + eng::Vec2{50, 0});
    awardNode->addChild(hp);
    eng::NotificationCenter::getInstance()->postNotification("HP_CHANGE");
}

void BubbleWinLayer::addStars() {
    if (m_starsShown) return;
    m_starsShown = true;
    const int stars = UserInfo::shardUserInfo()->getWinStarNum();
    // Names and nodes are paired by index, left to right, so two stars fill the left and middle
    // places and leave the right one empty.
    static const char* kNames[3] = {"zuobianxingxing", "zhongjianxingxing", "youbianxingxing"};
    eng::Node* nodes[3] = {star1Node, star2Node, star3Node};
    for (int i = 0; i < stars && i < 3; ++i) {
        auto* star = BubbleAnimations::create();
        star->myInit(BubbleAnimations::kSkeleton, kNames[i], "xingxing", BubbleAnimations::kLoop, false);
        star->setAniSpeed(0.5f);
        star->runTwoAni("chuxian", "faguang", true);
        nodes[i]->addChild(star);
    }
    if (stars == 3)
        scheduleOnce([](float) { UserInfo::shardUserInfo()->playEffect("sussce_threestars.mp3"); }, "threeStars", 1.0f);
}

// The chest goes to the running scene, not into this screen, which removes itself right after.
// m_busy matters here more than elsewhere: a second press would open a second chest with another
// free prize. If the chest can't load, this screen still closes.
void BubbleWinLayer::choujiangBtnCall() {
    if (m_busy) return;
    m_busy = true;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (BubbleGuoguanLayer* chest = BubbleGuoguanLayer::createBubbleGuoguanLayer()) {
        chest->setEnterLayer(kEnterBattle);
        if (scene) scene->addChild(chest, 11, BubbleGuoguanLayer::kTag);
    }
    removeFromParent();
}

void BubbleWinLayer::nextBtnCall() {
    if (m_busy) return;
    m_busy = true;
    playButtonSound();
    // The map is there only when this screen was opened over it.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // A null scene, no child with tag 6 or a child of another type all end in a null map, and then
    // the button merely closes the screen.
    if (auto* map = scene ? dynamic_cast<LevelMapScene*>(scene->getChildByTag(6)) : nullptr)
        map->gameRun(UserInfo::shardUserInfo()->m_curLevel);
    removeFromParent();
}

void BubbleWinLayer::backBtnCall() {
    if (m_busy) return;
    m_busy = true;
    playButtonSound();
    removeFromParent();
    // Runs after the removal, which may have freed the screen, so nothing from here on may touch a
    // member.
    battle_links::playMusicByTag(5);
}

// Leaves m_busy alone, because sharing doesn't close the screen and the other buttons must still
// answer.
void BubbleWinLayer::shareBtnCall() {
    playButtonSound();
    battle_links::openShareLayer(1);
}
