/*
 * Runs the screen that closes a battle, with four faces: the revive offer, the story defeat, and
 * the results of the counter-attack and endless modes. createBubbleFallLayer fixes the face, and
 * the first onEnter shows its nodes and fills them in. The revive face reports the player's choice
 * to the battle through answer, while the other faces open the next screen themselves. m_busy
 * marks a purchase under way and m_leaving marks that a way out has been taken, so repeated
 * presses, the countdown and purchase notifications cannot act twice.
 */
#include "battle/BubbleFallLayer.h"

#include <json/value.h>

#include "battle/BattleLinks.h"
#include "common/ParticleMaker.h"
#include "engine/action/Actions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LabelText.h"
#include "profile/ServerReplies.h"
#include "profile/UserInfo.h"
#include "shop/CUpdateLayer.h"

// Static, so it counts across screens and not per instance.
int BubbleFallLayer::s_recordBursts = 5;

BubbleFallLayer* BubbleFallLayer::create() {
    auto* p = new BubbleFallLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

BubbleFallLayer::~BubbleFallLayer() {
    // The purchase observers stay registered after onExit, so they have to go here, before the
    // notification centre could call a destroyed layer.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    UserInfo::shardUserInfo()->forgetPurchaseListener(this);
}

bool BubbleFallLayer::init() {
    if (!LayoutScreen::init()) return false;
    for (auto [name, slot] : std::initializer_list<std::pair<const char*, eng::Node**>>{
             {"fuhuoNode", &fuhuoNode},       {"jijiuNode", &jijiuNode},         {"timeNode", &timeNode},
             {"stepNode", &stepNode},         {"storyfallNode", &storyfallNode}, {"fanjiOverNode", &fanjiOverNode},
             {"jiesuanNode1", &jiesuanNode1}, {"jiesuanNode2", &jiesuanNode2},   {"jiesuanNode3", &jiesuanNode3},
             {"helpme", &helpme},             {"fuhuoBtn", &fuhuoBtn},           {"jieshuBtn", &jieshuBtn},
             {"storyZaiciBtn", &storyZaiciBtn}, {"storyBackBtn", &storyBackBtn}, {"storyLibaoBtn", &storyLibaoBtn},
             {"storyStrongBtn", &storyStrongBtn}, {"zaiciBtn", &zaiciBtn},       {"paihangBtn", &paihangBtn},
             {"backBtn", &backBtn},           {"shareBtn", &shareBtn}})
        bindMember(name, slot);
    // These three pass their sender on because it is tagged and handed to the battle's callback as
    // the player's answer. The other buttons act without it.
    bindControl("fuhuoBtnCall", [this](eng::Ref* s) { fuhuoBtnCall(s); });
    bindControl("jieshuBtnCall", [this](eng::Ref* s) { jieshuBtnCall(s); });
    bindControl("backBtnCall", [this](eng::Ref* s) { backBtnCall(s); });
    bindControl("storyZaiciBtnCall", [this](eng::Ref*) { storyZaiciBtnCall(); });
    bindControl("storyStrongBtnCall", [this](eng::Ref*) { storyStrongBtnCall(); });
    bindControl("storyLibaoBtnCall", [this](eng::Ref*) { storyLibaoBtnCall(); });
    bindControl("storyBackBtnCall", [this](eng::Ref*) { storyBackBtnCall(); });
    bindControl("zaiciBtnCall", [this](eng::Ref*) { zaiciBtnCall(); });
    bindControl("paihangBtnCall", [this](eng::Ref*) { paihangBtnCall(); });
    bindControl("shareBtnCall", [this](eng::Ref*) { shareBtnCall(); });
    return true;
}

BubbleFallLayer* BubbleFallLayer::createBubbleFallLayer(int type, int reviveKind) {
    ensureFrame("libao_siwang.png", "loginUI.plist");  // the pack button's picture
    BubbleFallLayer* layer = load<BubbleFallLayer>("BubbleFallLayer", "BubbleFallLayer.ccbi");
    if (!layer) return nullptr;
    // Values out of range are pulled to the nearest valid one, so a reviveKind of 7 becomes 3 and
    // setUpRevive always has one picture to show.
    layer->m_layerType = std::clamp(type, kTypeRevive, kTypeEndless);
    layer->m_reviveKind = std::clamp(reviveKind, 1, 3);
    return layer;
}

void BubbleFallLayer::onLayoutLoaded() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The dimming sheet sits at z-order -1, behind the layout's own nodes.
    addChild(eng::ColorLayer::create(eng::Color4B(0, 0, 0, 100), win.width, win.height), -1);
    if (storyfallNode && storyLibaoBtn)
        if (eng::Node* shine = addShiningPicture(storyfallNode, "libao_siwang.png", storyLibaoBtn->getPosition(), 10))
            shine->setScale(storyLibaoBtn->getScale());
    fuhuoBtn->setTag(kTagRevive);
    jieshuBtn->setTag(kTagPaidWin);
    storyZaiciBtn->setTag(104);
    zaiciBtn->setTag(106);
}

void BubbleFallLayer::onEnter() {
    LayoutScreen::onEnter();
    swallowTouches(-128);
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, &BubbleFallLayer::onGotRanking, "GotRanking");
    nc->addObserver(this, &BubbleFallLayer::onBuySuccess, "BuySuccess");
    nc->addObserver(this, &BubbleFallLayer::onBuyFailed, "BuyFailed");
    // Entering again renews the touch handling and observers but stops here. Otherwise the set-up
    // would credit the coins, report the end of the battle and start the countdown a second time.
    if (m_shown) return;
    m_shown = true;
    UserInfo* user = UserInfo::shardUserInfo();
    user->pauseMusicOrSound(1);
    const bool revive = m_layerType == kTypeRevive, story = m_layerType == kTypeStory;
    // The counter-attack and endless faces share fanjiOverNode and differ only in what their
    // set-up puts in it.
    const bool result = !revive && !story;
    fuhuoNode->setVisible(revive);
    storyfallNode->setVisible(story);
    fanjiOverNode->setVisible(result);
    showButton(shareBtn, false);
    showButton(paihangBtn, false);
    showButton(storyBackBtn, false);
    showButton(backBtn, revive || result);
    if (result) backBtn->setTag(100);
    user->playEffect(revive ? "gameover.mp3" : "gameFail.mp3");
    switch (m_layerType) {
        case kTypeRevive: setUpRevive(); break;
        case kTypeStory: setUpStoryDefeat(); break;
        case kTypeCounter: setUpCounterResult(); break;
        default: setUpEndlessResult(); break;
    }
}

void BubbleFallLayer::onExit() {
    // Only the ranking reply is dropped here. A purchase result can still arrive while the layer
    // is off the scene but alive.
    eng::NotificationCenter::getInstance()->removeObserver(this, "GotRanking");
    LayoutScreen::onExit();
}

// --- revive ------------------------------------------------------------------------------------

void BubbleFallLayer::setUpRevive() {
    if (helpme)
        helpme->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::MoveBy::create(0.1f, {-10, 20}), eng::MoveBy::create(0.3f, {10, -20}))));
    eng::Node* kinds[3] = {jijiuNode, timeNode, stepNode};
    // Kind 1 shows jijiuNode, 2 timeNode and 3 stepNode.
    for (int i = 0; i < 3; ++i) kinds[i]->setVisible(i + 1 == m_reviveKind);
    eng::Node* price = digits(";2<", "shuliang_shuzi.png");
    price->setScale(1.2f);
    price->setPosition(jieshuBtn->getPosition() + eng::Vec2{jieshuBtn->getContentSize().width / 2 + 25, 0});
    fuhuoNode->addChild(price, 5);
    if (eng::Sprite* key = eng::Sprite::create("icon_KEY.png")) {
        key->setScale(0.6f);
        key->setPosition({30, 42});
        jieshuBtn->addChild(key, 5);
    }
    m_countdown = digits(std::to_string(kCountdown), "shuzi_03.png");
    m_countdown->setPosition({30, 42});
    fuhuoBtn->addChild(m_countdown, 5);
    // The remaining time is kept nowhere but in the label's text, which timeDown reads back each
    // second.
    schedule([this](float dt) { timeDown(dt); }, "timeDown", 1.0f);
}

void BubbleFallLayer::timeDown(float) {
    auto* label = dynamic_cast<eng::DigitLabel*>(m_countdown);
    const int v = label ? std::atoi(label->getString().c_str()) : 0;
    // A label at 10 turns to 09; one that reads 01 makes the next tick give up, by the same path
    // as a press on the back button. A missing label counts as 0 and gives up too.
    if (v <= 1) {
        unschedule("timeDown");
        backBtnCall(backBtn);
        return;
    }
    label->setString(eng::format("%.2d", v - 1));
}

void BubbleFallLayer::holdCountdown(bool held) {
    // Pausing, rather than unscheduling, lets the countdown go on from the number it had reached.
    if (held) pause();
    else resume();
}

void BubbleFallLayer::answer(eng::Node* sender, int tag) {
    // The tag tells the battle which choice was made, so it must be set before the callback runs.
    if (sender) sender->setTag(tag);
    // Taking the callback out of the member first means it can run only once, even if something in
    // it leads back here.
    auto callback = std::move(m_callback);
    m_callback = nullptr;
    // Removal may drop the last reference to the layer; this one keeps it alive until the callback
    // has returned.
    eng::RefPtr<BubbleFallLayer> keep(this);
    removeFromParent();
    if (callback) callback(sender);
}

void BubbleFallLayer::fuhuoBtnCall(eng::Ref* sender) {
    // m_busy stays set from here until the payment dialogs have closed, so a second press cannot
    // pay twice or open them twice.
    if (m_busy || m_leaving) return;
    m_busy = true;
    UserInfo* user = UserInfo::shardUserInfo();
    // The diamonds and the bomb the revive brings are one commit.
    if (user->payAndApply(UserInfo::Currency::Diamonds, kRevivePrice, [user] { user->addGoodData(2, 1); })) {
        battle_links::reportEvent(6, "ZuanShiConsume", "20", "SD2023", "1");
        m_leaving = true;
        answer(dynamic_cast<eng::Node*>(sender), kTagRevive);
        return;
    }
    // Too few diamonds: the countdown is held while the gift pack and then the purchase dialog are
    // shown. Closing the second calls buyOver, which resumes the countdown and frees the buttons.
    // Nothing is revived by that; the player has to press the revive button again.
    holdCountdown(true);
    // The callbacks hold a reference, so the layer still exists when the last dialog closes.
    eng::RefPtr<BubbleFallLayer> self(this);
    battle_links::openTuiJianLibao(17, [self] {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        battle_links::openNewBuyLayer(scene, 17, 56, [self] { self->buyOver(); });
    });
}

void BubbleFallLayer::jieshuBtnCall(eng::Ref* sender) {
    if (m_busy || m_leaving) return;
    if (!m_hasPaidWin) {
        eng::logWarn("defeat: no win to sell on this screen");
        return;
    }
    m_busy = true;
    m_payIndex = kProductWin;
    m_paySender = dynamic_cast<eng::Node*>(sender);
    holdCountdown(true);
    // The win's data travels with the order, so crediting the order can record the win without
    // this layer. When no purchase starts, buyOver lets the countdown go on at once.
    if (!startOwnPurchase(kProductWin, UserInfo::encodeStoryWin(m_paidWin))) buyOver();
}

bool BubbleFallLayer::startOwnPurchase(int product, const std::string& orderData) {
    if (!battle_links::startPurchase(product, this, orderData)) return false;
    // onBuySuccess compares this id with the pending one to recognise its own order. Without an id
    // the call reports failure, as a success could never be matched.
    m_orderId = UserInfo::shardUserInfo()->getPendingOrderId();
    return !m_orderId.empty();
}

void BubbleFallLayer::backBtnCall(eng::Ref* sender) {
    if (m_leaving) return;
    // Set before anything else, since both the button and the countdown come through here and only
    // the first may act.
    m_leaving = true;
    unschedule("timeDown");
    if (m_layerType == kTypeRevive) {
        answer(dynamic_cast<eng::Node*>(sender), kTagGiveUp);
        return;
    }
    playButtonSound();
    battle_links::openMainMenu();
    battle_links::playMusicByTag(0);
}

void BubbleFallLayer::buyOver() {
    m_busy = false;
    holdCountdown(false);
}

void BubbleFallLayer::onBuySuccess(eng::Ref* payload) {
    // The coordinator tells this layer only of its own order; the product must be the one asked for.
    auto* product = dynamic_cast<eng::BoxedInt*>(payload);
    // Ignores a success that arrives while nothing was asked for, carries no product number, or
    // names another product.
    if (!m_busy || !product || product->value != m_payIndex) return;
    // ... and its order must be settled: a success announced while it is still pending is not ours.
    if (m_orderId.empty() || UserInfo::shardUserInfo()->getPendingOrderId() == m_orderId) return;
    // With the id cleared, a repeated announcement of the same order is ignored.
    m_orderId.clear();
    m_busy = false;
    if (m_payIndex == kProductPack) {
        eng::log("defeat pack bought");
        return;  // the pack's goods came with the purchase; the screen stays
    }
    // The win itself was recorded by the purchase's credit; the battle only shows it.
    if (m_payIndex != kProductWin || m_leaving) return;
    m_leaving = true;
    UserInfo* user = UserInfo::shardUserInfo();
    user->playEffect("relive.mp3");
    const int level = user->m_curLevel;
    // Counts wins bought in a row on one level: two on level 12 give 1 and 2, then one on level 13
    // starts again at 1. Going back to level 12 also starts at 1, because only the last level is
    // remembered.
    if (level == user->m_fallBuyMark) ++user->m_fallBuyCount;
    else {
        user->m_fallBuyMark = level;
        user->m_fallBuyCount = 1;
    }
    battle_links::reportEvent(9, "Continue", std::to_string(level).c_str(), std::to_string(user->m_fallBuyCount).c_str(), "");
    // The button pressed when the order was started goes back as the sender, since the
    // notification brings only the product.
    answer(m_paySender, kTagPaidWin);
}

void BubbleFallLayer::onBuyFailed(eng::Ref*) {
    // A failure with no purchase under way is ignored; otherwise buyOver would resume a countdown
    // it had not held.
    if (!m_busy) return;
    m_orderId.clear();
    buyOver();
}

// --- story defeat --------------------------------------------------------------------------------

void BubbleFallLayer::setUpStoryDefeat() {
    // No close callback is needed: this face has no countdown to resume.
    battle_links::openTuiJianLibao(17, nullptr);
    const int level = UserInfo::shardUserInfo()->m_curLevel;
    battle_links::reportEvent(5, "EndTask", std::to_string(level).c_str(), "NO", "");
}

void BubbleFallLayer::storyZaiciBtnCall() {
    if (m_leaving) return;
    m_leaving = true;
    playButtonSound();
    // The bag is placed on the running scene and not on this layer, so it stays when the layer
    // removes itself on the next line.
    battle_links::openBagLayer(UserInfo::shardUserInfo()->m_playModel);
    removeFromParent();
}

void BubbleFallLayer::storyStrongBtnCall() {
    if (m_leaving) return;
    m_leaving = true;
    playButtonSound();
    battle_links::playMusicByTag(10);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (CUpdateLayer* upgrades = CUpdateLayer::createUpdateLayer(); upgrades && scene) {
        // The upgrade menu becomes a child of the scene, as this layer is about to go.
        upgrades->setEnterTag(6);
        scene->addChild(upgrades, 0, CUpdateLayer::kTag);
    }
    removeFromParent();
}

void BubbleFallLayer::storyLibaoBtnCall() {
    if (m_busy) return;
    // Stays set until the purchase succeeds or fails, so a second press cannot start another
    // order. It is released below if none could be started.
    m_busy = true;
    playButtonSound();
    m_payIndex = kProductPack;
    if (!startOwnPurchase(kProductPack)) m_busy = false;
}

void BubbleFallLayer::storyBackBtnCall() {
    playButtonSound();
    removeFromParent();
}

// --- results of the open modes ---------------------------------------------------------------------

namespace {
// A result title with its number under it, left-aligned at the title's left edge.
eng::Node* addResultLine(eng::Node* node, const char* title, eng::Node* number) {
    eng::Sprite* t = eng::Sprite::create(title);
    // A title 200 wide, centred on the node, puts the number's left edge at x = -100. If the
    // picture cannot be made, the number starts at 0 and null is returned, which callers must
    // allow for.
    const float halfWidth = t ? t->getContentSize().width / 2 : 0;
    if (t) node->addChild(t);
    number->setAnchorPoint({0, 0.5f});
    number->setPosition({-halfWidth, -50});
    node->addChild(number);
    return t;
}
}  // namespace

void BubbleFallLayer::setUpCounterResult() {
    UserInfo* user = UserInfo::shardUserInfo();
    const int coins = static_cast<int>(user->getCurMoney());
    // Only a positive amount is credited, and only once per screen, thanks to the m_shown check in
    // onEnter.
    if (coins > 0) user->creditMoney(coins);
    eng::Node* kills = digits(std::to_string(user->m_killNum), "shuzi_01.png");
    kills->setScale(1.5f);
    addResultLine(jiesuanNode1, "xiaomie_zi.png", kills);
    // Handed over before the best is read back, so the figure in the second box takes this run
    // into account. The endless result does the reverse and shows the best from before the run.
    user->setMaxZoomNum(user->m_killNum);
    eng::Node* best = digits(std::to_string(user->getMaxZoomNum()), "shuzi_03.png");
    best->setAnchorPoint({0.5f, 0.5f});
    best->setPosition({20, 0});
    jiesuanNode2->addChild(best);
    battle_links::reportEvent(5, "EndTask", "9002", "NO", "");
}

void BubbleFallLayer::setUpEndlessResult() {
    UserInfo* user = UserInfo::shardUserInfo();
    // The fraction is cut off, so 1234.9 counts as 1234, both on the screen and against the
    // record.
    const int d = static_cast<int>(user->m_runDistance);
    eng::Node* distance = digits(eng::format("%.2d", d), "shuzi_03.png");
    eng::Node* title = addResultLine(jiesuanNode1, "taowang_zi.png", distance);
    // Puts the unit to the right of a number. It measures from the label's position, so the label
    // must be anchored at its left edge and unscaled.
    auto addUnit = [](eng::Node* parent, eng::Node* label, float gap) {
        if (eng::Sprite* m = eng::Sprite::create("blueM.png")) {
            m->setAnchorPoint({0, 0.5f});
            m->setPosition(label->getPosition() + eng::Vec2{label->getContentSize().width + gap, 0});
            parent->addChild(m);
        }
    };
    addUnit(jiesuanNode1, distance, 15);
    const int before = static_cast<int>(user->getMaxDis());
    // Equalling the old best is no record. With 800 before and 950 now, 950 is stored and the
    // second box still shows 800.
    if (before < d) {
        user->setMaxDis(static_cast<float>(d));
        if (eng::Sprite* record = eng::Sprite::create("qidai.png")) {
            const float half = title ? title->getContentSize().width / 2 : 0;
            // The badge starts at double size and transparent, then shrinks to normal size while
            // fading in, within half a second.
            record->setPosition({half + 30, -20});
            record->setScale(2);
            record->setOpacity(0);
            jiesuanNode1->addChild(record, 2);
            record->runAction(eng::Spawn::create(eng::ScaleTo::create(0.5f, 1), eng::FadeIn::create(0.5f)));
        }
        scoreRiseCall();
    }
    eng::Node* best = digits(eng::format("%.2d", before), "shuzi_03.png");
    best->setAnchorPoint({0, 0.5f});
    best->setPosition({20, 0});
    jiesuanNode2->addChild(best);
    addUnit(jiesuanNode2, best, 20);
    battle_links::reportEvent(5, "EndTask", "9001", "NO", "");
}

void BubbleFallLayer::scoreRiseCall() {
    // Each call uses up one burst and books the next call half a second later. Starting from 5,
    // bursts appear at 0, 0.5, 1, 1.5 and 2 s, and at 2.5 s the ranking opens by itself.
    if (s_recordBursts <= 0) {
        paihangBtnCall();
        return;
    }
    --s_recordBursts;
    auto& rng = eng::Random::instance();
    eng::Node* burst = ParticleMaker::create("jiesuanjifen.plist", 1.0f);
    // Each offset lies between -100 and 99, which scatters the bursts around the node's origin.
    burst->setPosition({static_cast<float>(rng.below(200)) - 100, static_cast<float>(rng.below(200)) - 100});
    jiesuanNode1->addChild(burst, 3);
    scheduleOnce([this](float) { scoreRiseCall(); }, "scoreRise", 0.5f);
}

void BubbleFallLayer::zaiciBtnCall() {
    if (m_leaving) return;
    // This result stays under the bag, unlike the story defeat. m_leaving also keeps a burst
    // sequence still running from opening the ranking over it.
    m_leaving = true;
    playButtonSound();
    battle_links::openBagLayer(UserInfo::shardUserInfo()->m_playModel);
}

void BubbleFallLayer::paihangBtnCall() {
    // Reached by the button and by the end of the bursts, so the check also drops the automatic
    // call once the player has chosen another way out.
    if (m_leaving) return;
    m_leaving = true;
    battle_links::openMainMenu(4);
}

void BubbleFallLayer::shareBtnCall() {
    // Leaves m_leaving alone, since the share screen opens on top and this one remains in use.
    playButtonSound();
    // The open modes' results boast of the run; the story faces have nothing to share.
    if (m_layerType == kTypeCounter) battle_links::openShareLayer(3);
    else if (m_layerType == kTypeEndless) battle_links::openShareLayer(2);
}

void BubbleFallLayer::onGotRanking(eng::Ref*) {
    const Json::Value reply = server_replies::parseObject(UserInfo::shardUserInfo()->m_serverReply);
    const Json::Value& rank = reply["myNum"];
    // A missing number, one that is not an integer, or -1 leaves the picture in place of a rank.
    if (!rank.isInt() || rank.asInt() == -1 || !jiesuanNode3) return;
    if (eng::Node* label = jiesuanNode3->getChildByTag(112)) {
        eng::setLabelText(label, std::to_string(rank.asInt()));
        label->setVisible(true);
    }
    // The picture with tag 111 stands where no rank is known and gives way once the number is
    // shown.
    if (eng::Node* picture = jiesuanNode3->getChildByTag(111)) picture->setVisible(false);
}
