// Where the board meets the rest of the battle: the description panel and start, the actors, the
// ammunition hand-over, special shots and obstacles, the modes' verdicts, the outcome, the tutorial,
// sounds and reports. Each hook does the least the board needs until its own part fills it.
#include <algorithm>

#include "engine/action/Actions.h"
#include "common/AllBubbles.h"
#include "battle/BoardBubbles.h"
#include "common/BubbleAnimations.h"
#include "battle/MainGameLayer.h"
#include "profile/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/LabelText.h"
#include "engine/ui/ScrollView.h"

using eng::Vec2;

// --- shared helpers --------------------------------------------------------------------------

eng::Node* MainGameLayer::makeAnimation(int kind, const std::string& name, int mode, const std::string& skin) {
    BubbleAnimations* a = BubbleAnimations::create();
    a->myInit(kind, name, skin.empty() ? name : skin, mode, false);
    return a;
}

eng::Node* MainGameLayer::makeCountLabel(int count) {
    eng::Node* label = eng::DigitLabel::create(std::to_string(count), "shuzi_04.png", 14, 21, '0');
    if (!label) label = eng::Node::create();
    label->setPosition({50, 50});
    return label;
}

void MainGameLayer::setLabelText(eng::Node* label, const std::string& text) {
    if (label) eng::setLabelText(label, text);
}

void MainGameLayer::updateScoreLabel() { setLabelText(m_scoreLabel, std::to_string(static_cast<long long>(m_score))); }

void MainGameLayer::emit(BattleEvent::Kind kind, int value) {
    if (m_eventListener) m_eventListener({kind, value, static_cast<float>(m_score)});
}

void MainGameLayer::playEffect(const std::string& file) {
    if (UserInfo::shardUserInfo()->m_soundOn) eng::AudioEngine::getInstance()->playEffect(file);
}

// --- start of the battle ---------------------------------------------------------------------

void MainGameLayer::reportTaskStart() {
    eng::log("analytics StartTask %s %s", taskString(m_playModel, m_level).c_str(),
             levelDataName(m_playModel, m_level).c_str());
}

void MainGameLayer::startBattleMusic() {
    UserInfo* user = UserInfo::shardUserInfo();
    int tag = m_playModel == kModeEndless ? 2 : m_playModel == kModeCounter ? 1 : (m_level <= 20 ? 6 : 3);
    if (m_playModel != kModeStory) user->m_killNum = 0;
    // Music tags 1, 2, 3 and 6 of the audio helpers.
    static const char* kMusic[7] = {"", "bubblemusic_atkBg.mp3", "bubblemusic_noEndBg.mp3", "bubblemusic_storyBg.mp3",
                                    "", "", "bubblemusic_onelevelBg.mp3"};
    eng::AudioEngine::getInstance()->playBackgroundMusic(kMusic[tag], true);
    if (!user->m_musicOn) eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}


void MainGameLayer::buildItemBar() {
    if (!m_skillNode || m_itemBar) return;
    eng::Sprite* bar = eng::Sprite::create("daojulan.png");
    if (!bar) return;
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition({513, 100});
    m_skillNode->addChild(bar, 10, kTagItemBar);
    m_itemBar = bar;
    auto* container = eng::Node::create();
    container->setContentSize({static_cast<float>(m_itemIds.size() * 90), 60});
    for (std::size_t i = 0; i < m_itemIds.size(); ++i) {
        auto* cell = eng::Node::create();
        cell->setContentSize({65, 65});
        cell->setPosition({5 + 75.f * i, 0});
        container->addChild(cell, 0, 3000 + m_itemIds[i]);
    }
    auto* scroll = eng::ScrollView::create({410, 60}, container);
    scroll->setDirection(eng::ScrollDirection::Horizontal);
    scroll->setPosition({50, 0});
    scroll->setTouchPriority(-1);
    bar->addChild(scroll, 0, kTagItemScroll);
    m_itemScroll = scroll;
    m_itemContainer = container;
}

// --- input refinements of the tutorial -------------------------------------------------------


// --- launcher and flight looks ---------------------------------------------------------------

void MainGameLayer::attachTrail(BoardBubbles* shot) {
    const bool special = bubble::isSpecialType(shot->getBubbleType());
    eng::Node* trail = makeAnimation(0, special ? "daojutuowei" : "putongtuowei", 0);
    trail->setPosition({shot->getContentSize().width / 2, 0});
    shot->addChild(trail);
}

void MainGameLayer::replayCannon() {
    if (auto* cannon = dynamic_cast<BubbleAnimations*>(m_shotNode->getChildByTag(209))) cannon->runAniAgain();
}

void MainGameLayer::playBurst(const char* name, BoardBubbles* b) {
    // A burst is a particle effect where one of that name exists (the bottle's and the breeding
    // bubble's), else a skeleton.
    const bool particles = eng::FileUtils::getInstance()->isFileExist(std::string(name) + ".plist");
    eng::Node* burst = makeAnimation(particles ? 0 : 1, name, 1);
    burst->setPosition(convertToNodeSpace(b->getWorldPosition()));
    addChild(burst, 20);
}

// --- resolution ------------------------------------------------------------------------------


void MainGameLayer::afterScore() {
    // The key is collected once its bubble has left the board.
    if (m_hasKeyPending) {
        m_hasKeyPending = false;
        m_hasKey = true;
    }
    modelsAfterShot();
}


void MainGameLayer::backGame() { eng::log("back key: leave the game"); }
void MainGameLayer::offerItemPurchase(int goodsId) {
    // The purchase dialogs of the shop come here; until then the battle stays as it is.
    m_pendingGoods = goodsId;
    eng::log("item %d: none in the bag", goodsId);
}

void MainGameLayer::buyOver() {
    resumeAll();
    skillRefresh();
}

void MainGameLayer::goShop() { pauseAll(); }

void MainGameLayer::goBuyGold() {
    if (m_pendingGoods > 0 && UserInfo::shardUserInfo()->getGoodNumByID(m_pendingGoods) > 0) buyOver();
    else goBuyDaoju();
}

void MainGameLayer::goBuyDaoju() { buyOver(); }
void MainGameLayer::reportItemUse(int goodsId, const char* code) { BIinfo(goodsId, code); }

void MainGameLayer::BIinfo(int goodsId, const char* code) {
    if (goodsId == 7) return;  // coins are not reported
    eng::log("analytics UseItem %s 1", code);
}
