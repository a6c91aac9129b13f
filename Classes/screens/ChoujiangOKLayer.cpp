/*
 * Builds the prize dialog from a layout, fills up to three reward slots and routes its buttons.
 * onNodeLoaded gives each slot a frame and a count label, found later by tags derived from the
 * icon's. The opener sets the entry tag and the result before the dialog enters the scene, because
 * onEnter picks between the passed-level and the lottery view once. The lottery view closes
 * through the confirm button and its callback, while the other four buttons replace the scene with
 * the map. Crediting is a separate static step that works without a dialog.
 */
#include "screens/ChoujiangOKLayer.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/DigitLabel.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/LevelMapScene.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

namespace {
// Each slot owns a small block of tags: the icon has the base, its count label base + 1 and its
// number frame base + 3. For slot 1 that is 120, 121 and 123, so the gaps of ten keep the slots
// from colliding.
constexpr int kIconTags[] = {110, 120, 130};
}

ChoujiangOKLayer* ChoujiangOKLayer::create() {
    auto* layer = new ChoujiangOKLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ChoujiangOKLayer* ChoujiangOKLayer::createChoujiangOKLayer() {
    auto* cache = SpriteFrameCache::getInstance();
    for (const char* sheet : {"allBubbles01.plist", "myCat.plist", "newShopUI.plist", "buyGoods.plist"})
        cache->addSpriteFramesWithFile(sheet);
    return screens::readScreen<ChoujiangOKLayer>(kClassName, "choujiangOK.ccbi");
}

ChoujiangOKLayer::~ChoujiangOKLayer() = default;

// The result holds one prize or none. Slice 6 gives goods 16 four times, and the unset slice of -1
// gives an empty list, which initChoujiangResult treats as nothing to show.
std::vector<myGoodData> ChoujiangOKLayer::prizeOfSlice(int slice) {
    static const myGoodData kPrizes[10] = {
        {kCoins, 1500}, {kCoins, 1200}, {kCoins, 800}, {2, 1}, {3, 1},
        {5, 1},         {16, 4},        {16, 4},       {kDiamonds, 8}, {kDiamonds, 15},
    };
    if (slice < 0 || slice > 9) return {};
    return {kPrizes[slice]};
}

// Goods kinds index the table directly, so its order must follow the ids and the upper bound must
// grow with it: 5 gives gangqiu.png and 18 the last entry. Coins and diamonds lie outside that
// range and are picked first.
std::string ChoujiangOKLayer::iconOf(int kind) {
    static const char* const kGoods[] = {
        "",           "citie.png",        "zhadan.png",       "hengxiang.png",    "bianse.png",
        "gangqiu.png", "caihong.png",     "jinbibig.png",     "xuebig.png",       "youbig.png",
        "qiqiu.png",  "shouleibig.png",   "danqipingbig.png", "guanqianbig.png",  "quantaobig.png",
        "jijiuxiang_s.png", "power_+5_big.png", "power_+30_big.png", "power_+1_big.png",
    };
    if (kind == kCoins) return "jinbizuhebig.png";
    if (kind == kDiamonds) return "zuanshibig.png";
    if (kind >= 1 && kind <= 18) return kGoods[kind];
    return "";
}

// The inner scope ends the write batch before the header is refreshed. Entries with a zero or
// negative count are skipped, and ids other than coins and diamonds are credited as goods.
void ChoujiangOKLayer::creditRewards(const std::vector<myGoodData>& rewards) {
    UserInfo* user = UserInfo::shardUserInfo();
    {
        UserInfo::WriteBatch batch;
        for (const myGoodData& r : rewards) {
            if (r.num <= 0) continue;
            if (r.id == kCoins) user->creditMoney(r.num);
            else if (r.id == kDiamonds) user->creditZuan(r.num);
            else user->creditGoods(r.id, r.num);
        }
    }
    screens::refreshHeaderMoney();
}

bool ChoujiangOKLayer::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    if (name == "okQianBtn") return bindNode(okQianBtn, node);
    if (name == "backBtn") return bindNode(backBtn, node);
    if (name == "nextBtn") return bindNode(nextBtn, node);
    if (name == "shengjiBtn") return bindNode(shengjiBtn, node);
    if (name == "libaoBtn") return bindNode(libaoBtn, node);
    if (name == "iconSp") return bindNode(iconSp, node);
    if (name == "iconSp2") return bindNode(iconSp2, node);
    if (name == "iconSp3") return bindNode(iconSp3, node);
    if (name == "ttflabel") return bindNode(ttflabel, node);
    return false;
}

ControlCallback ChoujiangOKLayer::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "okQianBtnCall") return controlSelector(this, &ChoujiangOKLayer::okQianBtnCall);
    if (name == "backBtnCall") return controlSelector(this, &ChoujiangOKLayer::backBtnCall);
    if (name == "nextBtnCall") return controlSelector(this, &ChoujiangOKLayer::nextBtnCall);
    if (name == "libaoBtnCall") return controlSelector(this, &ChoujiangOKLayer::libaoBtnCall);
    if (name == "shengjiBtnCall") return controlSelector(this, &ChoujiangOKLayer::shengjiBtnCall);
    return {};
}

// An index other than 0 or 1 yields the third icon, so callers keep to 0..2.
Sprite* ChoujiangOKLayer::slot(int i) const { return i == 0 ? iconSp : i == 1 ? iconSp2 : iconSp3; }

// Needs all three icons bound; if one is missing, nothing here is built. The frame is placed half
// the icon's height plus 10 below the icon's position: an icon at y 200 and 80 high puts it at
// 150.
void ChoujiangOKLayer::onNodeLoaded(Node*) {
    if (!iconSp || !iconSp2 || !iconSp3) return;
    for (int i = 0; i < 3; ++i) {
        Sprite* icon = slot(i);
        icon->setTag(kIconTags[i]);
        Node* parent = icon->getParent();
        auto* frame = Sprite::create("shuzikuang.png");
        frame->setPosition(icon->getPosition() - Vec2{0, icon->getContentSize().height / 2 + 10});
        parent->addChild(frame, 2, kIconTags[i] + 3);
        Node* count = screens::whiteDigits("0");
        count->setAnchorPoint({0.5f, 0.5f});
        count->setPosition(frame->getPosition());
        parent->addChild(count, 3, kIconTags[i] + 1);
    }
    Size win = screens::winSize();
    auto* veil = ColorLayer::create(Color4B(0, 0, 0, 100), win.width, win.height);
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setAnchorPoint({0.5f, 0.5f});
    veil->setScale(10);  // covers the window whatever the dialog's scale
    addChild(veil, -1);
    for (ControlButton* b : {okQianBtn, backBtn, nextBtn, shengjiBtn, libaoBtn})
        if (b) b->setTouchPriority(-1);
    setTouchPriority(-1);
    setSwallowsTouches(true);
}

void ChoujiangOKLayer::setChoujiangResult(int type, int slice) {
    m_resultType = type;
    m_resultSlice = slice;
}

void ChoujiangOKLayer::onEnter() {
    Layer::onEnter();
    setTouchEnabled(true);
    if (m_shown) return;  // entering again shows nothing new
    m_shown = true;
    UserInfo* user = UserInfo::shardUserInfo();
    if (m_enterLayer == kLevelPassed) {
        okQianBtn->setVisible(false);
        okQianBtn->setEnabled(false);
        auto* glow = BubbleAnimations::create(BubbleAnimations::kSkeleton, "gengqiang", BubbleAnimations::kLoop);
        glow->setPosition(shengjiBtn->getContentSize().width / 2, shengjiBtn->getContentSize().height / 2);
        shengjiBtn->addChild(glow);
        shengjiBtn->setZOrder(1);
        libaoBtn->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.1f, {0, 20}), MoveBy::create(0.3f, {0, -20}))));
        initGuoguanResult();
        // At most one of these three follow-ups runs per dialog. Storing 5 before opening the pack
        // stops this branch from matching again at the next passed level.
        if (user->getJxlv() == 4) {
            user->setJxlv(5);
            front_links::openBeginnerPack(32);
        } else if (user->getJiaoXueStep() == 801 && !m_aimTeach) {
            addMiaoZhunJiaoXue();
        } else if (user->getJxlv() > 4 && user->m_curLevel - 1 > 0 && (user->m_curLevel - 1) % 5 == 0) {
            // Reached after each fifth level: m_curLevel 6 gives 5 % 5 == 0, while m_curLevel 1
            // gives 0 and is ruled out by the > 0 test.
            front_links::showRecommendedPack(ScreenTag::kMainMenu, 12);
        }
    } else {
        for (ControlButton* b : {backBtn, nextBtn, shengjiBtn, libaoBtn}) {
            b->setVisible(false);
            b->setEnabled(false);
        }
        okQianBtn->setVisible(true);
        okQianBtn->setEnabled(true);
        for (int i = 1; i < 3; ++i) {
            slot(i)->setVisible(false);
            slot(i)->getParent()->getChildByTag(kIconTags[i] + 1)->setVisible(false);
            slot(i)->getParent()->getChildByTag(kIconTags[i] + 3)->setVisible(false);
        }
        initChoujiangResult();
    }
    setScale(0.1f);
    runAction(Sequence::create(ScaleTo::create(0.25f, 1.3f), ScaleTo::create(0.1f, 1.0f)));
}

void ChoujiangOKLayer::showInSlot(int i, const myGoodData& prize, bool small) {
    Sprite* icon = slot(i);
    Node* parent = icon->getParent();
    // The picture only lends its frame: the icon node stays, so its tag, place and parent still
    // hold for later lookups.
    Sprite* picture = screens::spriteFromSheet(iconOf(prize.id), "buyGoods.plist");
    if (SpriteFrame* frame = picture->getDisplayFrame()) icon->setDisplayFrame(frame);
    icon->setVisible(true);
    if (small) {
        icon->setScale(0.6f);
        parent->getChildByTag(kIconTags[i] + 3)->setScaleX(0.7f);
    }
    screens::setLabelText(parent->getChildByTag(kIconTags[i] + 1), format(";%d", prize.num));
}

std::string ChoujiangOKLayer::slotText(int i) const {
    Sprite* icon = slot(i);
    if (!icon) return "";
    auto* label = dynamic_cast<DigitLabel*>(icon->getParent()->getChildByTag(kIconTags[i] + 1));
    return label ? label->getString() : "";
}

void ChoujiangOKLayer::initChoujiangResult() {
    std::vector<myGoodData> prize = prizeOfSlice(m_resultSlice);
    screens::refreshHeaderMoney();  // the prize was credited when drawn; now the header shows it
    if (prize.empty()) return;
    showInSlot(0, prize[0], false);
}

void ChoujiangOKLayer::initGuoguanResult() {
    if (m_rewards.empty()) return;
    if (m_rewards.size() == 1) {
        for (int i = 1; i < 3; ++i) {
            slot(i)->setVisible(false);
            slot(i)->getParent()->getChildByTag(kIconTags[i] + 1)->setVisible(false);
            slot(i)->getParent()->getChildByTag(kIconTags[i] + 3)->setVisible(false);
        }
        showInSlot(0, m_rewards[0], false);
        return;
    }
    // Several rewards share the row at reduced size; a fourth and later one is not drawn.
    for (std::size_t i = 0; i < m_rewards.size() && i < 3; ++i) showInSlot(int(i), m_rewards[i], true);
}

// Dims the dialog except for a hole over shengjiBtn, with a hand pointing at it. m_aimTeach makes
// shengjiBtnCall ask the map for tag 4, and clearing the stored step keeps 801 from starting this
// again.
void ChoujiangOKLayer::addMiaoZhunJiaoXue() {
    m_aimTeach = true;
    UserInfo::shardUserInfo()->setJiaoXueStep(0);
    backBtn->setEnabled(false);
    nextBtn->setEnabled(false);
    auto* hole = Sprite::create("hengxiang.png");
    hole->setPosition(convertToNodeSpace(shengjiBtn->getWorldPosition()));
    auto* clip = ClippingNode::create(hole);
    // Inverted, the clip draws the dark layer where the stencil is not; the 0.5 threshold makes
    // only the sprite's more opaque pixels count as the hole.
    clip->setInverted(true);
    clip->setAlphaThreshold(0.5f);
    Size win = screens::winSize();
    clip->addChild(ColorLayer::create(Color4B(0, 0, 0, 160), win.width * 3, win.height * 3));
    addChild(clip, 1);
    auto* hand = Sprite::create("hand.png");
    hand->setPosition(hole->getPosition() + Vec2{100, -50});
    addChild(hand, 2);
    hand->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.2f, {10, 10}), MoveBy::create(0.2f, {-10, -10}),
                                                           DelayTime::create(0.2f))));
}

void ChoujiangOKLayer::okQianBtnCall(Ref*, ControlEvent) {
    front_links::playButton();
    // Removing the dialog may drop the last reference to it, so this one keeps the object alive
    // while m_onClose is read. The callback runs after the removal and finds the dialog already
    // off its parent.
    RefPtr<ChoujiangOKLayer> keep(this);
    removeFromParent();
    if (auto onClose = std::move(m_onClose)) onClose();
}

void ChoujiangOKLayer::goToMap(int runBtnTag) {
    Scene* scene = LevelMapScene::scene();
    // The request is handed over before the scene change because the map acts on its tag when it
    // enters: 1 starts the level, 2 opens the shop, 3 the upgrade menu, 4 the cat upgrade. Tag 0
    // passes nothing.
    if (runBtnTag)
        if (auto* map = LevelMapScene::fromScene(scene)) map->runBtnByTag(runBtnTag);
    Director::getInstance()->replaceScene(scene);
}

void ChoujiangOKLayer::backBtnCall(Ref*, ControlEvent) {
    // The four map buttons share m_clicked, which stays set, so the first tap wins and a second
    // cannot build another scene.
    if (m_clicked) return;
    m_clicked = true;
    front_links::playButton();
    goToMap(0);
}

void ChoujiangOKLayer::nextBtnCall(Ref*, ControlEvent) {
    if (m_clicked) return;
    m_clicked = true;
    front_links::playButton();
    goToMap(1);
}

void ChoujiangOKLayer::libaoBtnCall(Ref*, ControlEvent) {
    if (m_clicked) return;
    m_clicked = true;
    front_links::playButton();
    goToMap(2);
}

void ChoujiangOKLayer::shengjiBtnCall(Ref*, ControlEvent) {
    if (m_clicked) return;
    m_clicked = true;
    front_links::playButton();
    if (m_aimTeach) {
        m_aimTeach = false;
        UserInfo::shardUserInfo()->setJiaoXueStep(0);
        goToMap(4);
    } else {
        goToMap(3);
    }
}
