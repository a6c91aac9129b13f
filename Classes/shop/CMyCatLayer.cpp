/*
 * Runs the cat upgrade screen, which has a grey page with tracks 0 to 3 and a yellow page with
 * tracks 4 to 7, the latter closed until the yellow cat is bought. Both pages are loaded at once,
 * and showPage switches between them by visibility and by sliding the two cats past a clipping
 * window. The Mao record holds the yellow cat's flag at index 0 and the track levels after it;
 * m_yellowCat mirrors that flag and must change along with it. When opened from the map, the
 * screen turns to the yellow page on entering and points at the unlock button.
 */
#include "shop/CMyCatLayer.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/EconomyLinks.h"
#include "shop/ShopUi.h"

namespace {
// The order is the track number and also fixes the saved index and the lock: rows from the fifth
// on need the yellow cat.
const std::vector<UpgradeTrack> kCatTracks = {
    {"zhadan", "Sj1010", "Sj1011", "zhadan.png"},   {"hengxiao", "Sj1012", "Sj1013", "hengxiang.png"},
    {"cili", "Sj1014", "Sj1015", "citie.png"},      {"wanneng", "Sj1016", "Sj1017", "caihong.png"},
    {"qingqi", "Sj1002", "Sj1003", "qiqiu.png"},    {"jinbi", "Sj1004", "Sj1005", "jinbibig.png"},
    {"jiaxue", "Sj1006", "Sj1007", "xuebig.png"},   {"jiayou", "Sj1008", "Sj1009", "youbig.png"},
};
const char* const kGreyText = "升级小猫，能够提升道具泡泡在炮弹中的出现概率，过关更轻松。";
const char* const kYellowText = "解锁黄色小猫，能够获得超级方便的瞄准线！另外还能解锁四种全新辅助道具。";
// Used twice, for the holder under the yellow cat and for the button inside that holder, so
// finding the button takes two lookups.
constexpr int kTagUnlock = 11;
constexpr int kTagHand = 123;

void setText(eng::Node* label, const std::string& text) {
    if (auto* b = dynamic_cast<eng::BitmapLabel*>(label)) b->setString(text);
}
}  // namespace

CMyCatLayer* CMyCatLayer::create() {
    auto* l = new CMyCatLayer();
    // Comes before the layout is read, since bindTrackMember needs the track names to recognise
    // the layout's nodes.
    l->setUpTracks(kCatTracks, "updateCost.csv");
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

CMyCatLayer* CMyCatLayer::createCatLayer(bool fromMap) {
    auto* cat = shopui::loadScreen<CMyCatLayer>(kClassName, "MyCat.ccbi", "the cat screen");
    if (!cat) return nullptr;
    // Set after loadScreen returns, so it is still false while the layout is being read; onEnter
    // is the place that acts on it.
    cat->m_fromMap = fromMap;
    return cat;
}

bool CMyCatLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (bindTrackMember(name, node)) return true;
    // The two similar names are the two pages: m_huiCatNode is shown for grey and m_huangCatNode
    // for yellow. The animated cats are kept apart in m_greyCatNode and m_yellowCatNode.
    if (name == "huiCatNode") m_huiCatNode = node;
    else if (name == "huangCatNode") m_huangCatNode = node;
    else if (name == "desLabel") m_desLabel = node;
    else if (name == "catLayer") m_catLayer = node;
    else if (name == "backBtn" || name == "leftBtn" || name == "rightBtn" || name == "catGround") return true;
    else return false;
    return true;
}

eng::ControlCallback CMyCatLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "onBackCallback") return [this](eng::Ref*, eng::ControlEvent) { onBackBtnCallback(); };
    if (name == "onUpdateCallback") return shopui::byTag(this, &CMyCatLayer::onUpdateCallback);
    if (name == "onFullCallback") return shopui::byTag(this, &CMyCatLayer::onFullUpdateCallback);
    if (name == "onLefOrRighttBtnCallback") return shopui::byTag(this, &CMyCatLayer::onLeftOrRightBtnCallback);
    return {};
}

void CMyCatLayer::onNodeLoaded(eng::Node*) { initData(); }

void CMyCatLayer::initData() {
    setText(m_desLabel, kGreyText);
    // Index 0 is the yellow cat's flag, not a level.
    m_yellowCat = UserInfo::shardUserInfo()->getUpgradeRecord(UserInfo::Record::Mao)[0];
    reloadLevels();
    drawAllTracks();
    // If the layout has no such node, the cats are never made; showPage and pointAtUnlock check
    // for that.
    if (!m_catLayer) return;
    // The window spans x from 0 to 230, so the grey cat at 100 is in view and the yellow one at
    // 300 waits outside it.
    auto* clip = eng::ClippingRectNode::create(eng::Rect(0, 0, 230, 200));
    m_catLayer->addChild(clip, 20, 100);
    m_greyCatNode = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xiaomao", BubbleAnimations::kLoop);
    static_cast<BubbleAnimations*>(m_greyCatNode)->changeAni("xiaomaoa", true);
    m_greyCatNode->setPosition({100, 100});
    clip->addChild(m_greyCatNode, 5, 111);
    m_yellowCatNode = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xiaohuangmao", BubbleAnimations::kLoop);
    static_cast<BubbleAnimations*>(m_yellowCatNode)->changeAni("xiaohuangmaoa", true);
    m_yellowCatNode->setPosition({300, 100});
    clip->addChild(m_yellowCatNode, 5, 1100);
    eng::Sprite* sight = shopui::frameSprite("miaozhunxianicon.png", "myCat.plist");
    sight->setScale(0.6f);
    sight->setPosition({80, 0});
    m_yellowCatNode->addChild(sight, 1, 10);
    if (!m_yellowCat) {
        // The holder hangs from the yellow cat, so the unlock button, diamond icon and price slide
        // with it and can later be removed as one.
        auto* holder = eng::Node::create();
        holder->setPosition({0, -60});
        holder->setScale(0.8f);
        m_yellowCatNode->addChild(holder, 10, kTagUnlock);
        auto* btn = shopui::button("button_small.png", {149, 73}, -130, [this] { unlockHuangCat(); }, "myCat.plist");
        auto* label = eng::BitmapLabel::create("解 锁", "button_red.fnt");
        label->setPosition({74.5f, 36.5f});
        btn->addChild(label, 1);
        holder->addChild(btn, 10, kTagUnlock);
        eng::Sprite* icon = shopui::frameSprite("zuanshi_1.png");
        icon->setScale(0.7f);
        icon->setPosition({159, 36.5f});
        btn->addChild(icon, 1, 78);
        // Written out by hand, so it has to be kept equal to kYellowCatPrice, which is what gets
        // charged.
        auto* price = eng::BitmapLabel::create("x30", "qiandaoshuzi.fnt");
        price->setScale(1.2f);
        price->setPosition(icon->getPosition() + eng::Vec2{40, 0});
        btn->addChild(price, 1, 77);
    }
}

void CMyCatLayer::onEnter() {
    UpgradeScreen::onEnter();
    makeModal(-128);
    // Skipped when the yellow page is already up, so entering again in that state leaves things as
    // they are.
    if (m_fromMap && !m_yellowPage) {
        // The page has to turn first: it moves the yellow cat from 300 to 100, and the hand takes
        // its place from the button's position after that move.
        showPage(true);
        pointAtUnlock();
    }
}

void CMyCatLayer::pointAtUnlock() {
    eng::Node* holder = m_yellowCatNode ? m_yellowCatNode->getChildByTag(kTagUnlock) : nullptr;
    eng::Node* button = holder ? holder->getChildByTag(kTagUnlock) : nullptr;
    // No button means the cat is already owned, so there is nothing to point at; an existing hand
    // isn't doubled.
    if (!button || getChildByTag(kTagHand)) return;
    eng::Sprite* hand = eng::Sprite::create("hand.png");
    if (!hand) return;
    hand->setFlipX(true);  // the finger points up and to the right, at the button
    // The hand is a child of this layer, not of the clipped cat, so the button's world position is
    // converted to the layer's space.
    hand->setPosition(convertToNodeSpace(button->getWorldPosition()) + eng::Vec2{-150, -30});
    addChild(hand, 2, kTagHand);
    // The two moves cancel out, so the hand returns to the same spot on each round and doesn't
    // drift.
    hand->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.2f, {10, 10}), eng::MoveBy::create(0.2f, {-10, -10}), eng::DelayTime::create(0.2f))));
}

// Shifted by one to step over the flag: track 4 is read from index 5. storeLevel uses the same
// shift.
int CMyCatLayer::storedLevel(int t) { return UserInfo::shardUserInfo()->getUpgradeRecord(UserInfo::Record::Mao)[t + 1]; }

void CMyCatLayer::storeLevel(int t, int lv) { UserInfo::shardUserInfo()->raiseUpgradeField(UserInfo::Record::Mao, t + 1, lv); }

void CMyCatLayer::onUpdateCallback(int tag) {
    // Tags start at 1001 here, not at 1000 as on the car and cannon screens, so 1005 is track 4,
    // the first yellow one.
    const int t = tag - 1001;
    if (t < 0 || t >= static_cast<int>(m_tracks.size())) return;
    // The lock is tested before the price, so a closed track asks for the cat and not for coins.
    if (t >= 4 && !m_yellowCat) {
        shoplinks::showOneButtonDialog(this, "请解锁黄猫!");
        return;
    }
    if (coinsShort(t)) return;
    if (level(t) >= kMaxLevel) {
        message("已经满级!");
        return;
    }
    payCoinUpgrade(t);
}

void CMyCatLayer::onFullUpdateCallback(int tag) {
    const int t = tag - 1001;
    if (t < 0 || t >= static_cast<int>(m_tracks.size())) return;
    // The same lock as for coins: diamonds don't open the yellow tracks without the cat.
    if (t >= 4 && !m_yellowCat) {
        shoplinks::showOneButtonDialog(this, "请解锁黄猫!");
        return;
    }
    if (diamondsShort(t)) return;
    if (level(t) >= kMaxLevel) {
        message("已经满级!");
        return;
    }
    payFullUpgrade(t);
}

void CMyCatLayer::unlockHuangCat() {
    if (m_yellowCat) return;
    // The hint goes as soon as the button is tapped, even if the payment then fails.
    removeChildByTag(kTagHand);
    UserInfo* user = UserInfo::shardUserInfo();
    // The flag is written by the callback given to payUnlock; m_yellowCat and the button below
    // change only after it reports success.
    if (!payUnlock(kYellowCatPrice, 57, "Sj1001", [user] { user->raiseUpgradeField(UserInfo::Record::Mao, 0, 1); }))
        return;
    m_yellowCat = 1;
    if (CUpdateOK* card = CUpdateOK::createUpdateOKLayer("小黄毛解锁后开启瞄准线，和4种\n泡泡的升级功能。", "解锁成功")) {
        if (card->m_backNode) {
            auto* cat = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xiaohuangmao", BubbleAnimations::kLoop);
            cat->changeAni("xiaohuangmaoa", true);
            card->m_backNode->addChild(cat);
        }
        addChild(card, 30);
    }
    // Takes the holder away with the button, icon and price in it.
    if (m_yellowCatNode) m_yellowCatNode->removeChildByTag(kTagUnlock);
}

void CMyCatLayer::onLeftOrRightBtnCallback(int) { showPage(!m_yellowPage); }

void CMyCatLayer::showPage(bool yellow) {
    m_yellowPage = yellow;
    if (m_huangCatNode) m_huangCatNode->setVisible(yellow);
    if (m_huiCatNode) m_huiCatNode->setVisible(!yellow);
    setText(m_desLabel, yellow ? kYellowText : kGreyText);
    if (m_greyCatNode && m_yellowCatNode) {
        // The grey cat leaves on the left, at -100, as the yellow one comes to 100; turning back
        // restores the positions set in initData, 100 and 300.
        m_greyCatNode->setPositionX(yellow ? -100 : 100);
        m_yellowCatNode->setPositionX(yellow ? 100 : 300);
    }
}
