/*
 * Runs the dialog that refills stamina from items the player owns. Tapping an item looks up its
 * row by button tag, checks limit and stock, then swaps the item for points in the shared UserInfo
 * before a star flies to the stamina icon. The points are already credited during that flight;
 * only the display waits for addHpAfterAction. Meanwhile hpRefresh, run once a second below the
 * ceiling, keeps number, countdown and buttons in step. With no stock left, the purchase screen
 * opens instead.
 */
#include "screens/BubbleNotiliLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

namespace {
// Stamina at which the countdown stops and the full caption shows. It is not a cap: items can lift
// stamina well above it.
constexpr int kRegenCeiling = 30;
constexpr int kModalPriority = -128;
// One below the modal layer's priority, so the buttons get their taps before the layer swallows
// them.
constexpr int kButtonPriority = -129;
}  // namespace

const BubbleNotiliLayer::StaminaItem* BubbleNotiliLayer::itemForTag(int tag) {
    // Each row holds tag, goods id, highest stamina at which it may be used, points and report
    // code. Limit and points add up to 120 in each row (119 + 1, 115 + 5, 90 + 30), so no item
    // takes stamina past 120. Keep that sum when changing a row.
    static const StaminaItem kItems[] = {
        {1, 18, 119, 1, "SY3016"},
        {5, 16, 115, 5, "SY3015"},
        {30, 17, 90, 30, "SY3017"},
    };
    for (const StaminaItem& item : kItems)
        if (item.tag == tag) return &item;
    // An unknown tag gives null, and powerBtnCallback then ignores the tap.
    return nullptr;
}

BubbleNotiliLayer* BubbleNotiliLayer::create() {
    auto* layer = new BubbleNotiliLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BubbleNotiliLayer* BubbleNotiliLayer::createLayer() {
    return screens::readScreen<BubbleNotiliLayer>(kClassName, "BubbleNoTiLi.ccbi");
}

BubbleNotiliLayer::~BubbleNotiliLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool BubbleNotiliLayer::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    if (name == "mainNode") return bindNode(mainNode, node);
    if (name == "mainSp") return bindNode(mainSp, node);
    if (name == "power_1Node") return bindNode(power_1Node, node);
    if (name == "power_5Node") return bindNode(power_5Node, node);
    if (name == "power_30Node") return bindNode(power_30Node, node);
    if (name == "buyTiliBtn") return bindNode(buyTiliBtn, node);
    if (name == "closeBtn") return bindNode(closeBtn, node);
    if (name == "startBtn") return bindNode(startBtn, node);
    if (name == "tiliSp") return bindNode(tiliSp, node);
    if (name == "huifuZi") return bindNode(huifuZi, node);
    if (name == "yiman_zi") return bindNode(yiman_zi, node);
    if (name == "timeZi") return bindNode(timeZi, node);
    if (name == "power_1Btn") return bindNode(power_1Btn, node);
    if (name == "power_5Btn") return bindNode(power_5Btn, node);
    if (name == "power_30Btn") return bindNode(power_30Btn, node);
    if (name == "power_1Num") return bindNode(power_1Num, node);
    if (name == "power_5Num") return bindNode(power_5Num, node);
    if (name == "power_30Num") return bindNode(power_30Num, node);
    return false;
}

ControlCallback BubbleNotiliLayer::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "buyBtnCallback") return controlSelector(this, &BubbleNotiliLayer::buyBtnCallback);
    if (name == "closeBtnCallback") return controlSelector(this, &BubbleNotiliLayer::closeBtnCallback);
    if (name == "powerBtnCallback") return controlSelector(this, &BubbleNotiliLayer::powerBtnCallback);
    if (name == "startBtnCallback") return controlSelector(this, &BubbleNotiliLayer::startBtnCallback);
    return {};
}

void BubbleNotiliLayer::onNodeLoaded(Node*) {
    // If a needed node is unbound, m_hpLabel stays null and hpRefresh returns at once, so no timer
    // starts. The close and item buttons may be missing; the loop below skips those.
    if (!tiliSp || !timeZi || !huifuZi || !yiman_zi || !startBtn || !buyTiliBtn) return;
    for (ControlButton* b : {closeBtn, power_1Btn, power_5Btn, power_30Btn, startBtn})
        if (b) b->setTouchPriority(kButtonPriority);
    refreshDaojuNum();
    // The label has to exist before hpRefresh is called further down, as that method does nothing
    // without it.
    m_hpLabel = static_cast<DigitLabel*>(screens::whiteDigits("0/30"));
    m_hpLabel->setAnchorPoint({0.5f, 0.5f});
    m_hpLabel->setPosition(22, -20);
    tiliSp->addChild(m_hpLabel, 1);
    screens::setLabelText(timeZi, "00:00");
    // Hidden before hpRefresh, which may show the button again at once if there is enough stamina.
    startBtn->setVisible(false);
    startBtn->setEnabled(false);
    hpRefresh();
    setKeypadEnabled(true);
}

void BubbleNotiliLayer::onEnter() {
    Layer::onEnter();
    if (buyTiliBtn) {
        buyTiliBtn->setVisible(false);
        buyTiliBtn->setEnabled(false);
    }
    setTouchPriority(kModalPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void BubbleNotiliLayer::refreshDaojuNum() {
    UserInfo* user = UserInfo::shardUserInfo();
    // The goods ids repeat those of the item table: 18 for one point, 16 for five, 17 for thirty.
    // A change there must be made here too.
    screens::setLabelText(power_1Num, format("x%d", user->getGoodNumByID(18)));
    screens::setLabelText(power_5Num, format("x%d", user->getGoodNumByID(16)));
    screens::setLabelText(power_30Num, format("x%d", user->getGoodNumByID(17)));
}

std::string BubbleNotiliLayer::hpText() const { return m_hpLabel ? m_hpLabel->getString() : ""; }

// Reads stamina and rewrites everything that depends on it. At 29 the label says "29/30", and the
// timer and countdown run; at 30 they stop and the full caption takes their place. With items used
// it can read "35/30".
void BubbleNotiliLayer::hpRefresh() {
    if (!m_hpLabel) return;
    front_links::StaminaNow now = front_links::staminaCatchUp(false);
    m_countdown = now.countdown;
    m_hpLabel->setString(format("%d/30", now.hp));
    const bool full = now.hp >= kRegenCeiling;
    // Both tests look at the old m_ticking, which is updated only afterwards. So the timer is
    // scheduled once on dropping below the ceiling and removed once on reaching it, not on each
    // tick.
    if (full && m_ticking) unschedule(&BubbleNotiliLayer::hpCall);
    if (!full && !m_ticking) schedule(&BubbleNotiliLayer::hpCall, 1.0f);
    m_ticking = !full;
    timeZi->setVisible(!full);
    huifuZi->setVisible(!full);
    yiman_zi->setVisible(full);
    screens::setLabelText(timeZi, UserInfo::formatCountdown(m_countdown));
    // The start button is offered only when the dialog was opened from the bag. It takes the place
    // of the buy button, and nothing in this method hides it again.
    if (now.hp >= kStartCost && m_enterLayerTag == ScreenTag::kBag) {
        startBtn->setVisible(true);
        startBtn->setEnabled(true);
        buyTiliBtn->setVisible(false);
        buyTiliBtn->setEnabled(false);
    }
}

// The dialog never credits a point (the header bar on the same screen does); it only reads again.
void BubbleNotiliLayer::hpCall(float) { hpRefresh(); }

Node* BubbleNotiliLayer::itemNode(int tag) const {
    // Any tag but 1 and 5 gives the thirty-point node, so the tag should come from itemForTag,
    // which lets only known tags through.
    return tag == 1 ? power_1Node : tag == 5 ? power_5Node : power_30Node;
}

void BubbleNotiliLayer::powerBtnCallback(Ref* sender, ControlEvent) {
    const StaminaItem* item = itemForTag(static_cast<Node*>(sender)->getTag());
    if (!item) return;
    UserInfo* user = UserInfo::shardUserInfo();
    // Count and limit are checked now, at the moment of use, and the item goes before the points come.
    if (user->getGameHp() > item->usableUpTo) return;
    if (user->getGoodNumByID(item->goods) <= 0) {
        front_links::playButton();
        // The purchase screen goes on the parent because this dialog hides itself. The callback
        // rewrites the counts so that they are right when the dialog is seen again.
        front_links::openPurchase(getParent(), item->goods, ScreenTag::kNoStamina, [this] { refreshDaojuNum(); });
        setVisible(false);
        return;
    }
    {
        UserInfo::WriteBatch batch;  // the item and its points in one commit
        // If the item cannot be taken, the method leaves before points are added, and no sound,
        // report or star follows.
        if (!user->addGoodData(item->goods, -1)) return;
        user->addGameHp(item->points);
    }
    front_links::playEffect("use_hp.mp3");
    front_links::sendEvent(8, std::string("UseItem ") + item->report);
    refreshDaojuNum();
    if (Node* from = itemNode(item->tag)) tiliFly(from->getWorldPosition());
}

void BubbleNotiliLayer::tiliFly(Vec2 from) {
    if (!mainSp || !tiliSp) {
        // Without the nodes to fly between, the number and the notification are updated at once,
        // so the result does not depend on the animation.
        addHpAfterAction();
        return;
    }
    auto* star = screens::spriteFromSheet("tili.png", "");
    // The start and end points belong to different parents, so both go through world coordinates
    // into mainSp's space, where the star lives.
    star->setPosition(mainSp->convertToNodeSpace(from));
    mainSp->addChild(star, 1);
    Vec2 to = mainSp->convertToNodeSpace(tiliSp->getWorldPosition());
    // The refresh runs on arrival, and the star removes itself only after that.
    star->runAction(Sequence::create(MoveTo::create(0.5f, to), CallFunc::create([this] { addHpAfterAction(); }),
                                     RemoveSelf::create()));
}

void BubbleNotiliLayer::addHpAfterAction() {
    hpRefresh();
    // Sent after this dialog has refreshed; the header bar rewrites its own stamina on this
    // notification.
    NotificationCenter::getInstance()->postNotification("HP_CHANGE");
}

void BubbleNotiliLayer::buyBtnCallback(Ref*, ControlEvent) {}

void BubbleNotiliLayer::close() {
    front_links::playButton();
    screens::showEnterLayer(m_enterLayerTag);
    // Must stay last: removal may release the dialog, and the tag is needed to bring back the
    // layer it was opened from.
    removeFromParent();
}

void BubbleNotiliLayer::closeBtnCallback(Ref*, ControlEvent) { close(); }

void BubbleNotiliLayer::startBtnCallback(Ref*, ControlEvent) {
    log("开始游戏！！");
    close();
}

void BubbleNotiliLayer::keyBackClicked() {
    // The dialog is hidden while a purchase it opened is showing, and the key is then not meant
    // for it. The profile flag blocks the key in the same way while it is set.
    if (!isVisible() || UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    close();
}
