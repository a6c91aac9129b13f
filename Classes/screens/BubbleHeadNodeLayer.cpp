/*
 * Runs the header that shows stamina, coins and diamonds and leads to the shop. Once the layout
 * has bound its nodes, onNodeLoaded creates the labels and fills them from the profile. After that
 * an HP_CHANGE notification refreshes all of them, and a one-second tick refreshes the stamina
 * while it regenerates. A press on a buy button clears the other screens first and then opens the
 * stamina dialog or the shop.
 */
#include "screens/BubbleHeadNodeLayer.h"

#include <vector>

#include "common/BubbleAnimations.h"
#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/BubbleNotiliLayer.h"
#include "screens/ClosableScreen.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

BubbleHeadNodeLayer* BubbleHeadNodeLayer::create() {
    auto* layer = new BubbleHeadNodeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BubbleHeadNodeLayer* BubbleHeadNodeLayer::createBubbleHeadNodeLayer() {
    return screens::readScreen<BubbleHeadNodeLayer>(kClassName, "BubbleHeadNode.ccbi");
}

// Repeats the removal done in onExit, so that no observer entry outlives the object.
BubbleHeadNodeLayer::~BubbleHeadNodeLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool BubbleHeadNodeLayer::onAssignMember(Ref*, const std::string& name, Node* node) {
    if (name == "hpBtn") return screens::bindNode(hpBtn, node);
    if (name == "goldBtn") return screens::bindNode(goldBtn, node);
    if (name == "zuanBtn") return screens::bindNode(zuanBtn, node);
    if (name == "hpNode") return screens::bindNode(hpNode, node);
    if (name == "goldNode") return screens::bindNode(goldNode, node);
    if (name == "zuanNode") return screens::bindNode(zuanNode, node);
    if (name == "titleNode") return screens::bindNode(titleNode, node);
    return false;
}

ControlCallback BubbleHeadNodeLayer::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "buyButton") return controlSelector(this, &BubbleHeadNodeLayer::buyButton);
    return {};
}

void BubbleHeadNodeLayer::onNodeLoaded(Node*) {
    // These four nodes are required, since the code below uses them unchecked. The buttons may be
    // absent and are tested one by one.
    if (!goldNode || !zuanNode || !hpNode || !titleNode) return;
    auto* coin = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jinbi", BubbleAnimations::kLoop);
    coin->setPosition(10, 0);
    goldNode->addChild(coin);
    titleNode->setTag(ScreenTag::kHeaderTitleNode);
    hpNode->setTag(ScreenTag::kHeaderHpNode);
    inithp();

    // The cast is unchecked and relies on whiteDigits making a DigitLabel. The "0" lasts only
    // until refreshMoney below.
    m_goldLabel = static_cast<DigitLabel*>(screens::whiteDigits("0"));
    m_goldLabel->setAnchorPoint({0, 0.5f});
    m_goldLabel->setPosition(coin->getPosition() + Vec2{45, 0});
    goldNode->addChild(m_goldLabel, 1, ScreenTag::kHeaderNumber);
    auto* diamond = screens::spriteFromSheet("zuanshi_1.png", "buyGoods.plist");
    zuanNode->addChild(diamond);
    m_zuanLabel = static_cast<DigitLabel*>(screens::whiteDigits("0"));
    m_zuanLabel->setAnchorPoint({0, 0.5f});
    m_zuanLabel->setPosition(diamond->getPosition() + Vec2{45, 0});
    zuanNode->addChild(m_zuanLabel, 1, ScreenTag::kHeaderNumber);
    refreshMoney();

    for (ControlButton* b : {hpBtn, goldBtn, zuanBtn})
        if (b) b->setTouchPriority(kTouchPriority);
    setTouchPriority(kTouchPriority);
    // Touches go on to the layers beneath, so the header does not block the screen it lies over.
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void BubbleHeadNodeLayer::inithp() {
    auto* heart = BubbleAnimations::create(BubbleAnimations::kSkeleton, "aixin", BubbleAnimations::kLoop);
    hpNode->addChild(heart);
    m_hpLabel = static_cast<DigitLabel*>(screens::whiteDigits("0/30"));
    m_hpLabel->setAnchorPoint({0.5f, 0.5f});
    m_hpLabel->setPosition(heart->getPosition() + Vec2{85, 0});
    hpNode->addChild(m_hpLabel, 1);
    m_timeLabel = TextLabel::create("00:00", "Helvetica", 22);
    m_timeLabel->setPosition(m_hpLabel->getPosition() + Vec2{0, -40});
    hpNode->addChild(m_timeLabel, 1);
    // Must stay last: hpRefresh tests only m_hpLabel and then uses m_timeLabel as well, so both
    // have to exist.
    hpRefresh();
}

void BubbleHeadNodeLayer::onEnter() {
    Layer::onEnter();
    // Paired with the removal in onExit, so a header that leaves and enters again is registered
    // once.
    NotificationCenter::getInstance()->addObserver(this, &BubbleHeadNodeLayer::onHpChange, "HP_CHANGE");
}

void BubbleHeadNodeLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

void BubbleHeadNodeLayer::onHpChange(Ref*) {
    hpRefresh();
    refreshMoney();
}

// Catches the stamina up with the clock, then brings the label, the tick and the countdown into
// line with it. It serves the first display, the notification and the tick alike.
void BubbleHeadNodeLayer::hpRefresh() {
    if (!m_hpLabel) return;
    front_links::StaminaNow now = front_links::staminaCatchUp(true);
    m_countdown = now.countdown;
    m_hpLabel->setString(format("%d/30", now.hp));
    const bool regenerating = now.hp < kRegenCeiling;
    // m_ticking tells whether hpCall is scheduled, so repeated refreshes neither schedule it twice
    // nor cancel a tick that is not running. On reaching kRegenCeiling the tick stops and the time
    // label is hidden.
    if (regenerating && !m_ticking) schedule(&BubbleHeadNodeLayer::hpCall, 1.0f);
    if (!regenerating && m_ticking) unschedule(&BubbleHeadNodeLayer::hpCall);
    m_ticking = regenerating;
    m_timeLabel->setVisible(regenerating);
    m_timeLabel->setString(timeText());
}

// The profile derives the countdown from the stored moment and credits the points that came due,
// so every tick is a catch-up and several headers cannot count faster than the clock.
void BubbleHeadNodeLayer::hpCall(float) { hpRefresh(); }

std::string BubbleHeadNodeLayer::timeText() const { return UserInfo::formatCountdown(m_countdown); }

void BubbleHeadNodeLayer::refreshMoney() {
    UserInfo* user = UserInfo::shardUserInfo();
    if (m_goldLabel) m_goldLabel->setString(format("%d", int(user->getGameMoney())));
    if (m_zuanLabel) m_zuanLabel->setString(format("%d", user->getGameZuan()));
}

// Writes the given numbers to the labels without touching the profile; the next refreshMoney
// replaces them with the stored amounts.
void BubbleHeadNodeLayer::showMoney(int coins, int diamonds) {
    if (m_goldLabel) m_goldLabel->setString(format("%d", coins));
    if (m_zuanLabel) m_zuanLabel->setString(format("%d", diamonds));
}

const std::string& BubbleHeadNodeLayer::hpText() const {
    // The method returns a reference, so the empty text must outlive the call.
    static const std::string none;
    return m_hpLabel ? m_hpLabel->getString() : none;
}
std::string BubbleHeadNodeLayer::goldText() const { return m_goldLabel ? m_goldLabel->getString() : ""; }
std::string BubbleHeadNodeLayer::zuanText() const { return m_zuanLabel ? m_zuanLabel->getString() : ""; }

// Closes the screens in the running scene but keeps the background, the level map and the header,
// and only hides the main menu.
void BubbleHeadNodeLayer::clearScreens() {
    Scene* scene = screens::runningScene();
    if (!scene) return;
    // Closing a screen changes the scene's child list, so the loop walks a copy, whose RefPtrs
    // keep each node alive until the end.
    std::vector<RefPtr<Node>> children;
    for (Node* child : scene->getChildren()) children.emplace_back(child);
    // Goes from the last child back to the first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = it->get();
        switch (child->getTag()) {
        case ScreenTag::kMainMenu: child->setVisible(false); break;
        case ScreenTag::kBackground:
        case ScreenTag::kLevelMap:
        case ScreenTag::kHeader: break;
        default:
            // A screen that knows how to close runs its own close step; the rest just go.
            if (auto* closable = dynamic_cast<ClosableScreen*>(child)) closable->closeScreen();
            else child->removeFromParent();
        }
    }
    // A closed screen may have shown its opener again.
    if (Node* menu = scene->getChildByTag(ScreenTag::kMainMenu)) menu->setVisible(false);
}

// One handler serves the header's buttons and tells them apart by the sender's tag. Below game
// level 3 a press does nothing.
void BubbleHeadNodeLayer::buyButton(Ref* sender, ControlEvent) {
    UserInfo* user = UserInfo::shardUserInfo();
    if (user->getGameLevel() < 3) return;
    // Leaving a screen in the middle of a real-money purchase would lose what it is waiting for.
    if (user->hasPendingPurchase()) {
        log("header: a purchase is in flight, the screens stay");
        return;
    }
    // Comes after both early returns, so a refused press leaves the screens as they were.
    clearScreens();
    const int tag = static_cast<Node*>(sender)->getTag();
    front_links::playButton();
    if (tag == kHpButton) {
        BubbleNotiliLayer* dialog = BubbleNotiliLayer::createLayer();
        if (!dialog) return;
        // clearScreens has just hidden the main menu, so its tag is passed on as the layer the
        // dialog was entered from; the shop gets the same tag.
        dialog->setEnterLayerTag(ScreenTag::kMainMenu);
        screens::addScreenOnce(dialog, ScreenTag::kNoStamina);
    } else {
        front_links::openShop(ScreenTag::kMainMenu, 3);
    }
}
