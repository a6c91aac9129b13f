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


void MainGameLayer::gameLoading() {
    m_canTouch = false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* cover = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 160), win.width, win.height);
    addChild(cover, 10, kTagLoadingCover);
    setPassEnabled(false);
    // The level description panel; the modes fill in their own text.
    eng::Node* panel = eng::NineSliceSprite::create("kuang_two.png");
    panel->setContentSize({520, 300});
    panel->setAnchorPoint({0, 0});
    panel->setPosition({(win.width - 520) / 2, (win.height - 300) / 2});
    if (eng::Node* text = eng::createTextLabel(m_playModel == kModeStory ? eng::format("第%d关", m_level) : "无尽模式",
                                               "", 40)) {
        text->setColor({110, 60, 20});
        text->setPosition({260, 150});
        panel->addChild(text);
    }
    addChild(panel, 11, kTagDescPanel);
    m_descShown = true;
    setTouchEnabled(true);
}

void MainGameLayer::targetBubbleFly() {
    eng::Node* panel = getChildByTag(kTagDescPanel);
    if (!panel) {
        removeTargetDes();
        return;
    }
    // The place of an icon inside the panel: its child 101, that one's child 102, then the tag.
    auto iconStart = [this, panel](int tag) {
        eng::Node* at = panel;
        if (eng::Node* a = panel->getChildByTag(101))
            if (eng::Node* b = a->getChildByTag(102))
                if (eng::Node* c = b->getChildByTag(tag)) at = c;
        if (at == panel) return convertToNodeSpace(panel->convertToWorldSpace(
                                  {panel->getContentSize().width / 2, panel->getContentSize().height / 2}));
        return convertToNodeSpace(at->getWorldPosition());
    };
    const bool story = m_playModel == kModeStory;
    if (story && m_levelModel == kModelTime) {
        eng::Sprite* clock = eng::Sprite::create("clock.png");
        clock->setPosition(iconStart(208));
        addChild(clock, 12);
        eng::Vec2 to = m_clock ? convertToNodeSpace(m_clock->getWorldPosition()) : clock->getPosition();
        clock->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 0.3f)),
            eng::CallFunc::create([this, clock]() {
                clock->removeFromParent();
                timeImgFlyFunc();
            })));
        return;
    }
    if (!story || (m_levelModel == kModelColor && m_targetVec.empty())) {
        panel->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, -200}),
                                               eng::CallFunc::create([this]() { removeTargetDes(); })));
        return;
    }
    m_targetIcons.clear();
    auto addIcon = [this](eng::Node* icon, int tag, float scale, eng::Vec2 at) {
        icon->setScale(scale);
        icon->setPosition(at);
        addChild(icon, 12, tag);
        m_targetIcons.push_back(icon);
    };
    if (!m_targetVec.empty()) {
        for (const STEPMAP& t : m_targetVec)
            if (AllBubbles* b = AllBubbles::create(static_cast<BubleType>(t.type), SKILL_PLAIN, false))
                addIcon(b, 4000 + t.type, 1.0f, iconStart(200 + t.type));
    } else if (m_levelModel == kModelGeneral) {
        if (AllBubbles* key = AllBubbles::create(TYPE_BULLET, SKILL_KEY, false)) addIcon(key, 4007, 1.5f, iconStart(207));
    } else {
        addIcon(makeAnimation(1, "xing", 0, "xing"), 4008, 1.8f, iconStart(208));
    }
    clearTargetBubble();
}

void MainGameLayer::clearTargetBubble() {
    if (m_targetIcons.empty()) {
        removeTargetDes();
        return;
    }
    eng::Node* icon = m_targetIcons.front();
    m_targetIcons.erase(m_targetIcons.begin());
    TargetBubbleAction(icon);
    scheduleOnce([this](float) { clearTargetBubble(); }, "clearTargetBubble", 0.3f);
}

void MainGameLayer::TargetBubbleAction(eng::Node* icon) {
    eng::Node* goal = m_headNode ? m_headNode->getChildByTag(icon->getTag()) : nullptr;
    const eng::Vec2 to = goal ? convertToNodeSpace(goal->getWorldPosition())
                              : (m_headNode ? convertToNodeSpace(m_headNode->convertToWorldSpace(
                                                  {m_headNode->getContentSize().width / 2, 50}))
                                            : icon->getPosition());
    icon->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 1.0f)),
                              eng::CallFunc::create([this, icon]() { removeTargetBubble(icon); })));
}

void MainGameLayer::removeTargetBubble(eng::Node* icon) { icon->removeFromParent(); }

void MainGameLayer::timeImgFlyFunc() { removeTargetDes(); }

void MainGameLayer::removeTargetDes() {
    // The start countdown of the modes comes between the panel and the battle.
    if (eng::Node* panel = getChildByTag(kTagDescPanel)) {
        panel->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, -200}),
                                               eng::CallFunc::create([this, panel]() {
                                                   panel->removeFromParent();
                                                   playZoomReadyAni();
                                               })));
        return;
    }
    playZoomReadyAni();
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

void MainGameLayer::closeCatSpeech(Vec2) {}
void MainGameLayer::dianWoAni() {}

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
