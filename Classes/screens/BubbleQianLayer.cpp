/*
 * Runs the sign-in calendar from the counts and times kept in UserInfo. Loading the layout draws
 * the days already signed and asks the server for the time; the "GotTimes" notification then leads
 * to getQianTimeInfo, which works out whether today is open and how many days can be made up.
 * Until that has run, both sign-in buttons answer with a connection message. Signing and making up
 * follow the same path: the profile is written first, then the day is marked, the reward flies off
 * and the status text changes. m_signedDays mirrors the profile's count, and the next day to sign
 * is that count plus one.
 */
#include "screens/BubbleQianLayer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/label/BitmapLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

namespace {
constexpr int kCoins = ChoujiangOKLayer::kCoins, kDiamonds = ChoujiangOKLayer::kDiamonds;
}

BubbleQianLayer* BubbleQianLayer::create() {
    auto* layer = new BubbleQianLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The layer is autoreleased, so a caller must add it to a parent or retain it to keep it.
    layer->autorelease();
    return layer;
}

BubbleQianLayer* BubbleQianLayer::createBubbleQianLayer() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("qiandao.plist");
    return screens::readScreen<BubbleQianLayer>(kClassName, "BubbleQiandaoLayer.ccbi");
}

// onExit removes the observer too, but registration happens in onNodeLoaded, so a layer that was
// loaded and never entered a scene is covered here.
BubbleQianLayer::~BubbleQianLayer() { NotificationCenter::getInstance()->removeAllObservers(this); }

std::vector<myGoodData> BubbleQianLayer::rewardOfDay(int day) {
    // Entry 0 is day 1, and each pair is a goods id and an amount. Days 7, 13, 22 and 29 hold
    // several pairs; signedPictureOf gives those same days a box picture, so change the two
    // together.
    static const std::vector<myGoodData> kDays[kCycleDays] = {
        {{kCoins, 100}},
        {{2, 1}},
        {{kDiamonds, 5}},
        {{kCoins, 200}},
        {{kCoins, 300}},
        {{1, 1}},
        {{kCoins, 500}, {kDiamonds, 5}},
        {{kCoins, 500}},
        {{6, 1}},
        {{kDiamonds, 8}},
        {{kCoins, 600}},
        {{kCoins, 600}},
        {{kCoins, 500}, {kDiamonds, 5}, {3, 1}},
        {{kCoins, 700}},
        {{2, 2}},
        {{kDiamonds, 10}},
        {{kCoins, 800}},
        {{1, 2}},
        {{kDiamonds, 12}},
        {{kCoins, 900}},
        {{8, 2}},
        {{kDiamonds, 2}, {3, 2}, {8, 2}},
        {{kCoins, 1000}},
        {{kCoins, 1000}},
        {{kDiamonds, 15}},
        {{kCoins, 1200}},
        {{1, 2}},
        {{kCoins, 1200}},
        {{kCoins, 1000}, {kDiamonds, 10}, {3, 2}, {6, 2}},
        {{kCoins, 3000}},
    };
    if (day < 1 || day > kCycleDays) return {};
    return kDays[day - 1];
}

std::string BubbleQianLayer::getSpNameByTag(int kind) {
    // The empty first entry lets a kind index the table directly: kind 2 gives "zhadan.png". A new
    // picture also needs the upper bound of 18 in the return below raised.
    static const char* const kGoods[] = {
        "",           "citie.png",      "zhadan.png",       "hengxiang.png",     "bianse.png",      "gangqiu.png",
        "caihong.png", "jinbibig.png",  "xuebig.png",       "youbig.png",        "qiqiu.png",       "shouleibig.png",
        "danqipingbig.png", "bullet_banzi.png", "bullet_quanji.png", "jijiuxiang_s.png", "power_+5_big.png",
        "power_+30_big.png", "power_+1_big.png",
    };
    if (kind == kCoins) return "jinbizuhebig.png";
    if (kind == kDiamonds) return "zuanshi_1.png";
    return kind >= 1 && kind <= 18 ? kGoods[kind] : "";
}

std::string BubbleQianLayer::signedPictureOf(int day) {
    switch (day) {
    case 7: return "box11.png";
    case 13:
    case 22: return "box31.png";
    case 29: return "box41.png";
    default: return "qiandao_ok.png";
    }
}

bool BubbleQianLayer::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    if (name == "mainNode") return bindNode(mainNode, node);
    if (name == "qianNode") return bindNode(qianNode, node);
    if (name == "back") return bindNode(back, node);
    if (name == "backBtn") return bindNode(backBtn, node);
    if (name == "moreQianBtn") return bindNode(moreQianBtn, node);
    if (name == "okQianBtn") return bindNode(okQianBtn, node);
    if (name == "qianBmfnt") return bindNode(qianBmfnt, node);
    return false;
}

ControlCallback BubbleQianLayer::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "backBtnCall") return controlSelector(this, &BubbleQianLayer::backBtnCall);
    if (name == "okQianBtnCall") return controlSelector(this, &BubbleQianLayer::okQianBtnCall);
    if (name == "moreQianBtnCall") return controlSelector(this, &BubbleQianLayer::moreQianBtnCall);
    return {};
}

void BubbleQianLayer::onNodeLoaded(Node*) {
    // Without the calendar or the status label the layer stays inert: no observer, no request, no
    // touch or key handling.
    if (!qianNode || !qianBmfnt) return;
    // Registered before the request goes out, so that even an immediate reply finds its observer.
    NotificationCenter::getInstance()->addObserver(this, &BubbleQianLayer::getQianTimeInfo, "GotTimes");
    getQianInfo();
    front_links::sendToServer(5);
    setTouchPriority(-128);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

void BubbleQianLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

void BubbleQianLayer::getQianInfo() {
    UserInfo* user = UserInfo::shardUserInfo();
    m_signedDays = user->getQian_day();
    // A stored count is valid from 0 to 29. Signing day 30 leaves 30 in the profile, so this reset
    // is also what turns a completed calendar back to an empty one at the next load.
    if (m_signedDays > 29 || m_signedDays < 0) {
        log("刷新签到信息！！！");
        user->setQian_day(0);
        m_signedDays = 0;
    }
    // Clears every day before marking, because a restarted cycle calls this while old marks are
    // still on screen. The tick must go as well as the picture, since markDay skips a day that
    // still has one.
    for (int day = 1; day <= kCycleDays; ++day) {
        Node* sprite = qianNode->getChildByTag(kDayTagBase + day);
        if (!sprite) continue;
        if (Node* tick = sprite->getChildByName("tick")) tick->removeFromParent();
        if (auto* s = dynamic_cast<Sprite*>(sprite)) s->setDisplayFrame(Sprite::create("qiandao_day.png")->getDisplayFrame());
    }
    for (int day = 1; day <= m_signedDays; ++day) markDay(day);
}

void BubbleQianLayer::markDay(int day) {
    auto* sprite = dynamic_cast<Sprite*>(qianNode->getChildByTag(kDayTagBase + day));
    // The child named "tick" is the record that a day is marked, so marking twice adds nothing;
    // isDayMarked reads the same child.
    if (!sprite || sprite->getChildByName("tick")) return;
    sprite->setSpriteFrame(signedPictureOf(day));
    Sprite* tick = screens::spriteFromSheet("xuanze.png", "newShopUI.plist");
    tick->setName("tick");
    tick->setPosition(Vec2{sprite->getContentSize().width / 2, sprite->getContentSize().height / 2} + Vec2{10, -10});
    sprite->addChild(tick, 2);
}

bool BubbleQianLayer::isDayMarked(int day) const {
    Node* sprite = qianNode ? qianNode->getChildByTag(kDayTagBase + day) : nullptr;
    return sprite && sprite->getChildByName("tick");
}

void BubbleQianLayer::getQianTimeInfo(Ref*) {
    UserInfo* user = UserInfo::shardUserInfo();
    // Set even when the server time turns out to be 0, because the clock fallback below still
    // gives a usable time.
    m_gotTime = true;
    // The server time is in milliseconds; everything from here on counts in seconds.
    int64_t now = user->getTimeByServer() / 1000;
    if (now == 0) {
        log("warning:获取服务器时间为0！！！");
        now = Clock::get().now();
    }
    m_nowSec = now;
    const LocalTime t = Clock::get().localTime(now);
    const int64_t dayStart = now - (t.hour * 3600 + t.minute * 60);
    const int64_t last = user->getLastQian_time();
    // No sign-in has been stored yet. The cycle start is written when the time arrives, not when
    // the button is pressed, so until the first sign-in each new time reply moves the start
    // forward.
    if (last == 0) {
        {
            // The batch keeps the cycle start and the zeroed count together in one write.
            UserInfo::WriteBatch batch;
            user->setFirstQian_time(long(dayStart));
            user->setQian_day(0);
        }
        m_firstSec = dayStart;
        m_signedDays = 0;
        m_canSign = true;
        m_missedDays = 0;
        qianBmRefrush();
        return;
    }
    m_firstSec = user->getFirstQian_time();
    m_canSign = dayStart - last > 0;
    const int64_t diff = dayStart - m_firstSec;
    // Whole days since the cycle began, 0 on the first day. On the fourth day with one day signed,
    // days is 3 and 3 - 1 = 2 days can be made up.
    const int64_t days = diff / 3600 / 24;
    if (diff < 0) {
        m_missedDays = 0;
    } else if (days < kCycleDays) {
        // Days signed ahead of the calendar (a clock set back) leave nothing to make up.
        m_missedDays = std::max<int>(0, int(days) - m_signedDays);
    } else {
        m_canSign = true;
        m_missedDays = 0;
        user->setQian_day(0);
        // Rereads the zero just stored, which resets m_signedDays and wipes the old marks before
        // the status text is rebuilt.
        getQianInfo();
    }
    qianBmRefrush();
}

std::string BubbleQianLayer::statusText() const { return qianBmfnt ? qianBmfnt->getString() : ""; }

void BubbleQianLayer::qianBmRefrush() {
    // Three full days after the start leaves 30 - 3 = 27. The cap of 29 keeps the result at 1 or
    // more however late it is, and a time before the start shows the full 30.
    const int64_t diff = m_nowSec - m_firstSec;
    int remaining = kCycleDays;
    if (diff < 0) log("第一次签到！！");
    else remaining = kCycleDays - int(std::min<int64_t>(diff / 3600 / 24, 29));
    qianBmfnt->setString(format("您已签到%d天，%d天后清空签到信息", m_signedDays, remaining));
}

void BubbleQianLayer::showDialog(const char* text) { addChild(ModalDialogOneButton::create(text), 20); }

void BubbleQianLayer::okQianBtnCall(Ref*, ControlEvent) {
    // Tested before m_canSign, which is also false until the time arrives; the other order would
    // tell the player that today is already signed.
    if (!m_gotTime) return showDialog("连接服务器失败！");
    if (!m_canSign) return showDialog("今天已经签到过啦。每天坚\n持签到开启神秘大宝箱！");
    // Cleared before any writing, so a second tap gets the "already signed" dialog and no second
    // reward.
    m_canSign = false;
    if (m_signedDays > 29) return;
    UserInfo* user = UserInfo::shardUserInfo();
    const int day = m_signedDays + 1;
    {
        UserInfo::WriteBatch batch;  // the day, its moment and its reward in one commit
        // Stores the time from the last reply, not the moment of the tap, so that the next
        // comparison uses the same source of time.
        user->setLastQian_time(long(m_nowSec));
        user->setQian_day(day);
        saveQianData(day);
    }
    markDay(day);
    flyRewards(day, rewardOfDay(day));
    // Day 30 wraps the count to 0 while its mark stays on screen, because markDay has already run
    // with the real day number.
    m_signedDays = day > 29 ? 0 : day;
    qianBmRefrush();
}

void BubbleQianLayer::moreQianBtnCall(Ref*, ControlEvent) {
    if (!m_gotTime) return showDialog("连接服务器失败！");
    if (m_missedDays <= 0) return showDialog("亲是全勤哦。不用补签的");
    UserInfo* user = UserInfo::shardUserInfo();
    if (user->getGameZuan() <= kMakeUpPrice) {
        goShop();
        return;
    }
    if (m_signedDays > 29) return;
    const int day = m_signedDays + 1;
    // The day and its reward are applied inside the payment, so a failed payment changes neither
    // the profile nor the screen. The last sign-in time is left alone: making up a day does not
    // use up today's sign-in.
    const bool paid = user->payAndApply(UserInfo::Currency::Diamonds, kMakeUpPrice, [&] {
        user->setQian_day(day);
        saveQianData(day);
    });
    if (!paid) return;
    m_missedDays -= 1;
    front_links::reportSpend(6, "ZuanShiConsume", "10", "SD2028");
    markDay(day);
    flyRewards(day, rewardOfDay(day));
    m_signedDays = day > 29 ? 0 : day;
    qianBmRefrush();
}

// Both callers run this inside their batch or payment, so the reward is stored with the day it
// belongs to.
void BubbleQianLayer::saveQianData(int day) { ChoujiangOKLayer::creditRewards(rewardOfDay(day)); }

void BubbleQianLayer::flyRewards(int day, const std::vector<myGoodData>& rewards) {
    Node* daySprite = qianNode->getChildByTag(kDayTagBase + day);
    // The reward has been credited by now and the rest is animation, so leaving here loses nothing
    // but the show.
    if (!daySprite || !getParent()) return;
    screens::refreshHeaderMoney();
    Size win = screens::winSize();
    auto* header = dynamic_cast<BubbleHeadNodeLayer*>(screens::findScreen(ScreenTag::kHeader));
    // World positions are used directly as positions in this layer, which holds while the layer
    // sits unscaled at the origin.
    const Vec2 from = daySprite->convertToWorldSpace({daySprite->getContentSize().width / 2, daySprite->getContentSize().height / 2});
    bool goods = false;
    for (const myGoodData& r : rewards) {
        // The default target is where the bag is drawn below. Coins or diamonds whose header node
        // is missing also fly there and count as goods, so the bag appears for them too.
        Vec2 to{0.9f * win.width, win.height / 5};
        if (r.id == kCoins && header && header->goldNode) to = header->goldNode->getWorldPosition();
        else if (r.id == kDiamonds && header && header->zuanNode) to = header->zuanNode->getWorldPosition();
        else goods = true;
        Sprite* icon = screens::spriteFromSheet(getSpNameByTag(r.id), "buyGoods.plist");
        icon->setPosition(from);
        auto* count = BitmapLabel::create(format("x%d", r.num), "qiandaoshuzi.fnt");
        count->setPosition(icon->getContentSize().width / 2, -30);
        icon->addChild(count);
        addChild(icon, 30);
        icon->runAction(Sequence::create(Spawn::create(ScaleTo::create(1.0f, 0.5f), MoveTo::create(1.0f, to)), RemoveSelf::create()));
    }
    if (goods) {
        Sprite* bag = screens::spriteFromSheet("bag.png", "loginUI.plist");
        bag->setPosition(0.9f * win.width, win.height / 5);
        addChild(bag, 29);
        // The bag stays for two seconds, outlasting the one-second flight of the icons, and sits
        // one level below them.
        bag->runAction(Sequence::create(DelayTime::create(2.0f), RemoveSelf::create()));
    }
}

void BubbleQianLayer::goShop() {
    // The callback may run after this screen has been closed, so it holds a reference to keep the
    // layer alive. goNewBuy then checks for a parent, as a closed layer has nowhere to open the
    // purchase.
    RefPtr<BubbleQianLayer> self(this);
    front_links::showRecommendedPack(ScreenTag::kSignIn, 1, [self] { self->goNewBuy(); });
}

void BubbleQianLayer::goNewBuy() {
    if (getParent()) front_links::openPurchase(getParent(), 57, ScreenTag::kSignIn);
}

void BubbleQianLayer::backBtnCall(Ref*, ControlEvent) {
    log("back!");
    front_links::playButton();
    screens::showEnterLayer(m_enterLayer);
    // Comes last because it can release the layer.
    removeFromParent();
}

void BubbleQianLayer::keyBackClicked() {
    // Ignores the key while the layer is hidden or the pack popup is open, so that one press does
    // not close the calendar behind it.
    if (!isVisible() || UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    backBtnCall(nullptr, ControlEvent::TouchUpInside);
}
