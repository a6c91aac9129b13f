/*
 * Runs the chest pick as a chain of timers. Making the screen draws the player's prize, so the
 * chest that is touched decides only where that prize appears. The touch sets off touchBoses,
 * getBoxInfo, and then openOtherbox and openOtherBoxByIndex in turn until m_closedBoxes is empty;
 * only then do the two buttons appear. Everything a chest shows carries a tag counted up from the
 * chest's own, which is how later steps find and remove it. m_busy allows a single pick and
 * m_taken a single payout.
 */
#include "battle/BubbleGuoguanLayer.h"

#include "battle/BattleLinks.h"
#include "common/BubbleAnimations.h"
#include "common/ParticleMaker.h"
#include "engine/action/Actions.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Control.h"
#include "profile/UserInfo.h"

namespace {
// Must stay clear of the tags of the chests and their parts, which run from 10 to 35, because both
// payout buttons remove the dimming layer by this tag.
constexpr int kTagDim = 301;
constexpr int kCoins = ChoujiangOKLayer::kCoins;

// One step of a cumulative table: a row covers the rolls above the previous row's upTo, so rows
// must be in ascending order and the width of the gap is the chance in percent.
struct PrizeRow {
    int upTo;  // rolls up to this value (inclusive)
    int goods, count;
};
// The first row whose upTo reaches r wins. A roll beyond the table gets the last row and a
// negative one the first; n must be at least 1.
myGoodData lookUp(const PrizeRow* rows, std::size_t n, int r) {
    for (std::size_t i = 0; i < n; ++i)
        if (r <= rows[i].upTo) return {rows[i].goods, rows[i].count};
    return {rows[n - 1].goods, rows[n - 1].count};
}
}  // namespace

// A roll of 30 passes the rows ending at 0, 1, 26 and 27 and stops at 42, giving 80 coins. The 100
// coins cover rolls 2 to 26, a 25 percent chance, while goods 2 and 6 have one roll each.
myGoodData BubbleGuoguanLayer::prizeForRoll(int r) {
    static const PrizeRow kRows[] = {{0, 2, 1},       {1, 6, 1},       {26, kCoins, 100}, {27, 18, 3},
                                     {42, kCoins, 80}, {58, kCoins, 50}, {60, 18, 2},       {76, kCoins, 10},
                                     {84, 18, 1},      {99, kCoins, 20}};
    return lookUp(kRows, std::size(kRows), r);
}

// Same scheme for the two chests not picked, with larger amounts: a roll of 30 gives 200 coins
// here against 80 in the player's own table.
myGoodData BubbleGuoguanLayer::otherPrizeForRoll(int r) {
    static const PrizeRow kRows[] = {{0, 6, 1},        {1, 5, 1},        {26, kCoins, 200}, {27, 18, 6},
                                     {42, kCoins, 200}, {57, kCoins, 50}, {59, 18, 4},       {75, kCoins, 50},
                                     {83, 18, 2},       {99, kCoins, 40}};
    return lookUp(kRows, std::size(kRows), r);
}

// The goods id is the index into kNames, so the empty first entry keeps id 1 on the second place
// and a new name can't be put in the middle. Coins and diamonds have ids outside 1 to 18 and are
// matched separately; an unknown id gives an empty name, which showPrize draws as an empty node.
std::string BubbleGuoguanLayer::getSpNameByTag(int id) {
    static const char* kNames[] = {"",           "citie.png",      "zhadan.png",          "hengxiang.png",
                                   "bianse.png", "gangqiu.png",    "caihong.png",         "jinbibig.png",
                                   "xuebig.png", "youbig.png",     "qiqiu.png",           "shouleibig.png",
                                   "bullet_nitrogenblt.png",       "bullet_banzi.png",    "bullet_quanji.png",
                                   "jijiuxiang_s.png",             "power_+5_big.png",    "power_+30_big.png",
                                   "power_+1_big.png"};
    if (id >= 1 && id <= 18) return kNames[id];
    if (id == kCoins) return "jinbizuhebig.png";
    if (id == ChoujiangOKLayer::kDiamonds) return "zuanshi_1.png";
    return "";
}

myGoodData BubbleGuoguanLayer::getM_res() { return prizeForRoll(static_cast<int>(eng::Random::instance().below(100))); }
myGoodData BubbleGuoguanLayer::getM_otherRes() {
    return otherPrizeForRoll(static_cast<int>(eng::Random::instance().below(100)));
}

BubbleGuoguanLayer* BubbleGuoguanLayer::create() {
    auto* p = new BubbleGuoguanLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool BubbleGuoguanLayer::init() {
    if (!LayoutScreen::init()) return false;
    bindMember("xiangziNode", &xiangziNode);
    bindMember("m_tishiFnt", &m_tishiFnt);
    bindMember("m_tishiFnt2", &m_tishiFnt2);
    bindMember("jixuBtn", &jixuBtn);
    bindMember("getMoreBtn", &getMoreBtn);
    bindMember("getMoreZiNode", &getMoreZiNode);
    bindControl("jixuBtnCall", [this](eng::Ref*) { jixuBtnCall(); });
    bindControl("getMoreBtnCall", [this](eng::Ref*) { getMoreBtnCall(); });
    return true;
}

BubbleGuoguanLayer* BubbleGuoguanLayer::createBubbleGuoguanLayer() {
    ensureFrame("zuanshi_1.png", "buyGoods.plist");  // the prize pictures and the price's diamond
    BubbleGuoguanLayer* chest = load<BubbleGuoguanLayer>("BubbleGuoguanLayer", "BubbleGuoguanLayer.ccbi");
    // Drawn once, here: entering the screen again (after the diamond purchase) keeps the prize.
    if (chest) chest->m_prize = chest->getM_res();
    return chest;
}

// The buttons stay hidden until every chest is open. Get more relies on this, since m_otherPrizes
// is complete only then.
void BubbleGuoguanLayer::onLayoutLoaded() {
    showButton(jixuBtn, false);
    showButton(getMoreBtn, false);
    if (m_tishiFnt2) m_tishiFnt2->setVisible(false);
    if (getMoreZiNode) getMoreZiNode->setVisible(false);
    addBoxes();
}

// Chests get tags 10, 20 and 30 and their glows 11, 21 and 31, leaving the chest's tag plus 2 to 5
// for the prize parts. The z orders matter too: glows at 0 fall under the dimming layer at 1,
// chests at 2 stay above it.
void BubbleGuoguanLayer::addBoxes() {
    const eng::Vec2 places[3] = {{-150, -50}, {150, -50}, {0, 110}};
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* glow = eng::Sprite::create("light.png");
        eng::Node* holder = glow ? static_cast<eng::Node*>(glow) : eng::Node::create();
        holder->setPosition(places[i]);
        xiangziNode->addChild(holder, 0, 10 * (i + 1) + 1);
        auto* box = BubbleAnimations::create();
        box->myInit(BubbleAnimations::kSkeleton, "baoxiang", "baoxiang", BubbleAnimations::kLoop, false);
        box->changeAni("baoxiang03", true);
        box->setPosition(places[i]);
        xiangziNode->addChild(box, 2, 10 * (i + 1));
        // The list holds plain pointers; xiangziNode owns the chests, and they stay its children
        // after they leave the list.
        m_closedBoxes.push_back(box);
    }
}

void BubbleGuoguanLayer::onEnter() {
    LayoutScreen::onEnter();
    swallowTouches(-1);
    setVisible(true);
    // Entering can happen more than once, so the scale is put back to 1 before the pop to 1.3 and
    // back begins.
    setScale(1);
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.25f, 1.3f), eng::ScaleTo::create(0.1f, 1.0f)));
}

// Claims every touch, hit or miss, so nothing beneath the screen gets it. The chests are at least
// 219 units apart and the pick radius is 40, so a touch can match only one: (-120, -30) is about
// 36 from the left chest at (-150, -50) and picks it.
bool BubbleGuoguanLayer::onTouchBegan(eng::Touch* touch) {
    if (m_busy || !xiangziNode) return true;
    const eng::Vec2 p = xiangziNode->convertToNodeSpace(touch->getLocation());
    for (eng::Node* box : m_closedBoxes)
        if (p.distance(box->getPosition()) <= kPickRadius) {
            touchBoses(box->getTag());
            break;
        }
    return true;
}

void BubbleGuoguanLayer::touchBoses(int tag) {
    if (m_busy) return;
    eng::Node* box = xiangziNode->getChildByTag(tag);
    if (!box) return;
    // Never cleared again: from here on no other chest can be picked.
    m_busy = true;
    m_chosenTag = tag;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Twice the window in both directions and shifted back by one window, so it covers the view
    // wherever in the window the origin of xiangziNode lies.
    auto* dim = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 160), win.width * 2, win.height * 2);
    dim->setPosition({-win.width, -win.height});
    xiangziNode->addChild(dim, 1, kTagDim);
    box->setZOrder(4);
    if (auto* anim = dynamic_cast<BubbleAnimations*>(box)) anim->changeAni("baoxiang02", true);
    scheduleOnce([this](float) { getBoxInfo(); }, "getBoxInfo", 0.5f);
}

// Adds picture, number frame, number and sparks under tagBase + 2 to tagBase + 5, the range
// removePrize clears. A missing image is replaced by an empty node, so the later steps still have
// something to place and scale.
void BubbleGuoguanLayer::showPrize(const myGoodData& prize, eng::Vec2 at, int tagBase, float countTime) {
    // Most prize pictures are frames of the goods sheet (loaded with the screen), a few are files.
    const std::string name = getSpNameByTag(prize.id);
    eng::Sprite* picture = name.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(name);
    if (!picture && !name.empty()) picture = eng::Sprite::create(name);
    eng::Node* shown = picture ? static_cast<eng::Node*>(picture) : eng::Node::create();
    shown->setPosition(at);
    shown->setScale(0.1f);
    shown->runAction(eng::ScaleTo::create(0.5f, 0.7f));
    xiangziNode->addChild(shown, 4, tagBase + 2);
    const eng::Size size = shown->getContentSize();
    eng::Sprite* frame = eng::Sprite::create("shuzikuang.png");
    eng::Node* box = frame ? static_cast<eng::Node*>(frame) : eng::Node::create();
    // Near the picture's lower right corner: for a picture of 100 by 80 the offset is (30, -30).
    // It uses the unscaled size, although the picture only grows to 0.7.
    box->setPosition(at + eng::Vec2{size.width / 2 - 20, 10 - size.height / 2});
    box->setScale(0.1f);
    box->runAction(eng::ScaleTo::create(0.5f, 0.7f));
    xiangziNode->addChild(box, 4, tagBase + 3);
    eng::Node* count = digits(";" + std::to_string(prize.num), "shuizi_02.png");
    count->setPosition(box->getPosition());
    count->setScale(0.1f);
    count->runAction(eng::ScaleTo::create(countTime, 1.0f));
    xiangziNode->addChild(count, 5, tagBase + 4);
    eng::Node* sparks = ParticleMaker::create("choujianglizi.plist", 1.0f);
    sparks->setPosition(at);
    xiangziNode->addChild(sparks, 4, tagBase + 5);
}

void BubbleGuoguanLayer::removePrize(int tagBase) {
    for (int t = 2; t <= 5; ++t) xiangziNode->removeChildByTag(tagBase + t);
}

void BubbleGuoguanLayer::getBoxInfo() {
    eng::Node* chosen = xiangziNode->getChildByTag(m_chosenTag);
    const eng::Vec2 at = chosen ? chosen->getPosition() : eng::Vec2{};
    showPrize(m_prize, at, m_chosenTag, 0.5f);
    auto* flash = BubbleAnimations::create();
    flash->myInit(BubbleAnimations::kSkeleton, "dejiangli", "shengji2", BubbleAnimations::kOnceThenEnd, false);
    flash->setPosition(at);
    xiangziNode->addChild(flash, 3);
    // At least half a second, the time the prize picture needs to grow to full size, however short
    // the flash is.
    const float length = std::max(0.5f, flash->getSpinTime());
    scheduleOnce(
        [this](float) {
            if (auto* box = dynamic_cast<BubbleAnimations*>(xiangziNode->getChildByTag(m_chosenTag))) {
                box->changeAni("baoxiang02", false);
                box->setZOrder(2);
            }
            // Taking the picked chest off the list leaves just the two others for openOtherbox to
            // work through.
            m_closedBoxes.erase(std::remove_if(m_closedBoxes.begin(), m_closedBoxes.end(),
                                               [this](eng::Node* b) { return b->getTag() == m_chosenTag; }),
                                m_closedBoxes.end());
            removePrize(m_chosenTag);
            openOtherbox();
        },
        "revealed", length);
}

// Called once after the reveal and again after each further chest. With two left, it takes four
// waits of 0.5 seconds, 2 seconds in all, before the empty list brings up the buttons.
void BubbleGuoguanLayer::openOtherbox() {
    if (m_closedBoxes.empty()) {
        for (eng::Node* b : {jixuBtn, getMoreBtn}) {
            showButton(b, true);
            // One step ahead of the -1 at which this screen swallows touches; otherwise the screen
            // would take the presses before the buttons.
            if (auto* c = dynamic_cast<eng::Control*>(b)) c->setTouchPriority(-2);
        }
        for (eng::Node* n : {m_tishiFnt2, getMoreZiNode})
            if (n) {
                n->setVisible(true);
                n->setZOrder(4);
            }
        return;
    }
    eng::Node* box = m_closedBoxes.front();
    box->setZOrder(4);
    if (auto* anim = dynamic_cast<BubbleAnimations*>(box)) anim->changeAni("baoxiang02", false);
    scheduleOnce([this](float) { openOtherBoxByIndex(); }, "openOther", 0.5f);
}

void BubbleGuoguanLayer::openOtherBoxByIndex() {
    if (m_closedBoxes.empty()) return;
    eng::Node* box = m_closedBoxes.front();
    m_closedBoxes.erase(m_closedBoxes.begin());
    if (box->getTag() != m_chosenTag) {
        const myGoodData shown = getM_otherRes();
        // Kept exactly as shown, because get more pays out these same prizes and must not draw
        // again.
        m_otherPrizes.push_back(shown);
        showPrize(shown, box->getPosition(), box->getTag(), 0.7f);
    }
    scheduleOnce([this](float) { openOtherbox(); }, "openNext", 0.5f);
}

// Expects the prizes to be credited already, so a dialog that can't be made costs the player only
// the display. The removal comes last, as it may free this screen.
void BubbleGuoguanLayer::handOver(const std::vector<myGoodData>& prizes, eng::Node* parent) {
    if (ChoujiangOKLayer* dialog = ChoujiangOKLayer::createChoujiangOKLayer()) {
        dialog->setEnterLayer(ChoujiangOKLayer::kLevelPassed);
        dialog->setGuoGuanResult(prizes);
        if (parent) parent->addChild(dialog, 11, 32);
    }
    removeFromParent();
}

void BubbleGuoguanLayer::jixuBtnCall() {
    if (m_taken) return;  // one press takes the prize; a second tap must not credit it again
    m_taken = true;
    xiangziNode->removeChildByTag(kTagDim);
    ChoujiangOKLayer::creditRewards({m_prize});
    handOver({m_prize}, eng::Director::getInstance()->getRunningScene());
}

// m_taken is set only after the payment succeeds. A player sent to the shop for lack of diamonds
// comes back to the same three prizes with both buttons still working.
void BubbleGuoguanLayer::getMoreBtnCall() {
    if (m_taken) return;
    std::vector<myGoodData> all = m_otherPrizes;
    all.push_back(m_prize);
    UserInfo* user = UserInfo::shardUserInfo();
    // The 5 diamonds and the three prizes are one commit.
    if (!user->payAndApply(UserInfo::Currency::Diamonds, kMorePrice, [&all] { ChoujiangOKLayer::creditRewards(all); })) {
        goShop();
        return;
    }
    m_taken = true;
    xiangziNode->removeChildByTag(kTagDim);
    handOver(all, getParent());
}

void BubbleGuoguanLayer::goShop() { goBuyZuan(); }

void BubbleGuoguanLayer::goBuyZuan() {
    // The reference held by the callback keeps this hidden screen, and the prizes in it, alive
    // until the buy layer lets the callback go.
    eng::RefPtr<BubbleGuoguanLayer> self(this);
    battle_links::openNewBuyLayer(getParent(), kTag, 57, [self] { self->buyOver(); });
    setVisible(false);
}

void BubbleGuoguanLayer::buyOver() { setVisible(true); }
