/*
 * Decides a lottery draw first and then plays a show that ends on the result. A tap in
 * onChouBtnCallback checks the funds, payForDraw stores the drawn slice in m_prize, and
 * rollingZhuanpan starts the spin. The spin's action sequence calls setResult halfway and
 * onRollingEnd at its end; the reveal animation follows, and its callback, chouAniEnd, opens the
 * reward dialog. m_spinning stays set from the spin's start to the reveal's end and blocks new
 * draws and leaving.
 */
#include "screens/CZhuanpan.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/action/Ease.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/label/DigitLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/ChoujiangOKLayer.h"
#include "screens/ModalDialogOneButton.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

// Returns null when init fails; otherwise the layer is autoreleased and needs a parent or a retain
// to live on.
CZhuanpan* CZhuanpan::create() {
    auto* layer = new CZhuanpan();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CZhuanpan* CZhuanpan::createZhuanLayer() { return screens::readScreen<CZhuanpan>(kClassName, "Choujiang.ccbi"); }

CZhuanpan::~CZhuanpan() = default;

// The odds table: the number of r values that map to a slice is its weight. Slice 2 has 60 values
// (11 to 70), slice 8 has 29 (71 to 99), slices 6 and 7 have two, and the other six have one. The
// value left out is 4. An r outside 0 to 99 also gives -1.
int CZhuanpan::sliceForDraw(int r) {
    if (r == 0) return 5;
    if (r == 1) return 0;
    if (r == 2) return 9;
    if (r == 3) return 1;
    if (r == 5 || r == 6) return 6;
    if (r == 7) return 4;
    if (r == 8) return 3;
    if (r == 9 || r == 10) return 7;
    if (r >= 11 && r <= 70) return 2;
    if (r >= 71 && r <= 99) return 8;
    return -1;
}

// Drawing again spreads the share of the unmapped value over the 99 others, so slice 2 comes up in
// 60 of 99 draws, about 60.6%, not 60%.
int CZhuanpan::drawSlice() {
    for (;;) {
        const int r = int(random32() % 100);
        log("---Randres:%d", r);
        const int slice = sliceForDraw(r);
        if (slice >= 0) return slice;  // the unmapped value draws again: every paid draw has a prize
    }
}

bool CZhuanpan::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    if (name == "zhuanpanNode_1") return bindNode(zhuanpanNode_1, node);
    if (name == "zhuanpanNode_2") return bindNode(zhuanpanNode_2, node);
    if (name == "zhuanpan_1") return bindNode(zhuanpan_1, node);
    if (name == "zhuanpan_2") return bindNode(zhuanpan_2, node);
    if (name == "backBtn") return bindNode(backBtn, node);
    if (name == "chouBtn") return bindNode(chouBtn, node);
    if (name == "chouBtn_jinbi") return bindNode(chouBtn_jinbi, node);
    if (name == "chouBtn_zuan") return bindNode(chouBtn_zuan, node);
    if (name == "chouBtn_quan") return bindNode(chouBtn_quan, node);
    return false;
}

// The draw buttons share one handler, which tells them apart by their tag.
ControlCallback CZhuanpan::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "onBackCallback") return controlSelector(this, &CZhuanpan::onBackCallback);
    if (name == "onChouBtnCallback") return controlSelector(this, &CZhuanpan::onChouBtnCallback);
    return {};
}

void CZhuanpan::onNodeLoaded(Node*) {
    if (!zhuanpan_1 || !zhuanpan_2 || !zhuanpanNode_1 || !zhuanpanNode_2 || !chouBtn_quan || !chouBtn) return;
    // Ten slices of 36 degrees, so slice 3 starts at 108. setResult reads this table.
    for (int i = 0; i < 10; ++i) m_sliceAngles[i] = 36.f * i;
    for (Node* wheel : {zhuanpanNode_1, zhuanpanNode_2}) {
        auto* glow = BubbleAnimations::create();
        glow->myInitSpell(BubbleAnimations::kSkeleton, "xingyun", "xingyun", BubbleAnimations::kLoop, "xingyun2", false);
        wheel->addChild(glow, -1);
        // Both wheels get a glow, but only the first one's is kept, for the spin to switch its
        // animation.
        if (wheel == zhuanpanNode_1) m_glow = glow;
    }
    // Lower numbers are served first, so the buttons get a touch before this layer, which swallows
    // what reaches it. Some of these buttons are not covered by the check above, hence the null
    // test.
    for (ControlButton* b : {backBtn, chouBtn, chouBtn_jinbi, chouBtn_zuan, chouBtn_quan})
        if (b) b->setTouchPriority(-129);
    Sprite* ticket = Sprite::create("choujiangquan.png");
    ticket->setPosition(40, -22);
    ticket->setRotation(48);
    ticket->setScale(0.6f);
    chouBtn_quan->addChild(ticket, 1);
    // Created empty; refreshTicketCount fills it, so the label has to exist before that call.
    m_ticketLabel = screens::whiteDigits("");
    m_ticketLabel->setPosition(80, -30);
    chouBtn_quan->addChild(m_ticketLabel, 1);
    refreshTicketCount();
    setKeypadEnabled(true);
    setTouchPriority(0);  // behind the reward dialog (-1), which it opens over itself
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setZhuanpanType(kWheelMenu);
}

// Chooses which of the two wheels is visible and keeps the type for the reward dialog.
// onNodeLoaded resets it to kWheelMenu, so a different type has to be set after loading.
void CZhuanpan::setZhuanpanType(ZType type) {
    m_type = type;
    if (!zhuanpanNode_1) return;
    zhuanpanNode_1->setVisible(type == kWheelMenu);
    zhuanpanNode_2->setVisible(type != kWheelMenu);
}

void CZhuanpan::onEnter() {
    Layer::onEnter();
    if (chouBtn) chouBtn->setVisible(false);  // no screen offers a free draw
}

void CZhuanpan::setButtonsEnabled(bool on) {
    for (ControlButton* b : {backBtn, chouBtn_jinbi, chouBtn_zuan, chouBtn_quan})
        if (b) b->setEnabled(on);
}

void CZhuanpan::refreshTicketCount() {
    screens::setLabelText(m_ticketLabel, format(";%d", UserInfo::shardUserInfo()->getGoodNumByID(kTicketGoods)));
}

// The slice is drawn before the charge, so that its prize can be credited together with it. If the
// charge fails the draw is dropped and m_prize keeps its old value.
bool CZhuanpan::payForDraw(int tag) {
    UserInfo* user = UserInfo::shardUserInfo();
    const int slice = drawSlice();
    const std::vector<myGoodData> prize = ChoujiangOKLayer::prizeOfSlice(slice);
    bool paid = false;
    {
        // The inner braces matter: they end the batch, with the charge and the prize both in it,
        // before the result is looked at.
        UserInfo::WriteBatch batch;
        auto credit = [&] { ChoujiangOKLayer::creditRewards(prize); };
        switch (tag) {
        case kCoins: paid = user->payAndApply(UserInfo::Currency::Coins, kCoinPrice, credit); break;
        case kDiamonds: paid = user->payAndApply(UserInfo::Currency::Diamonds, kDiamondPrice, credit); break;
        case kTicket:
            // The ticket is taken first, and the prize is credited only if that succeeded.
            paid = user->addGoodData(kTicketGoods, -1);
            if (paid) credit();
            break;
        default:
            // Tags other than the three above, kFree among them, credit the prize without a
            // charge.
            paid = true;
            credit();
        }
    }
    if (!paid) return false;
    m_prize = slice;
    log("---res:%d", slice);
    return true;
}

// The profile already holds the prize here, so it is subtracted for display only. With 5000 coins,
// a 1000-coin draw and a prize of, say, 500 coins, the profile has 4500 and the header shows 4000.
// It reads m_prize, so it must run after payForDraw.
void CZhuanpan::showChargedBalance() {
    auto* header = dynamic_cast<BubbleHeadNodeLayer*>(screens::findScreen(ScreenTag::kHeader));
    if (!header) return;
    UserInfo* user = UserInfo::shardUserInfo();
    int coins = int(user->getGameMoney()), diamonds = user->getGameZuan();
    for (const myGoodData& p : ChoujiangOKLayer::prizeOfSlice(m_prize)) {
        if (p.id == ChoujiangOKLayer::kCoins) coins -= p.num;
        if (p.id == ChoujiangOKLayer::kDiamonds) diamonds -= p.num;
    }
    header->showMoney(coins, diamonds);
}

void CZhuanpan::onChouBtnCallback(Ref* sender, ControlEvent) {
    if (m_spinning) return;
    const int tag = static_cast<Node*>(sender)->getTag();
    UserInfo* user = UserInfo::shardUserInfo();
    // 1000 coins are enough, 999 lead to the shop. m_buyGood is set before goShop because
    // goBuyMoney passes it on to the purchase screen.
    if (tag == kCoins && !user->canAfford(UserInfo::Currency::Coins, kCoinPrice)) {
        m_buyGood = 52;
        goShop();
        return;
    }
    if (tag == kDiamonds && !user->canAfford(UserInfo::Currency::Diamonds, kDiamondPrice)) {
        m_buyGood = 57;
        goShop();
        return;
    }
    if (tag == kTicket && user->getGoodNumByID(kTicketGoods) <= 0) {
        addChild(ModalDialogOneButton::create("亲，抽奖券没有了，到商\n店的大礼包界面购买缤纷\n礼包可以获得哦。"), 20);
        return;
    }
    // The charge can still fail after the checks above; then nothing is reported and the wheel
    // does not turn.
    if (!payForDraw(tag)) return;
    if (tag == kCoins) front_links::reportSpend(7, "JinBiConsume", "1000", "SD2018");
    if (tag == kDiamonds) front_links::reportSpend(6, "ZuanShiConsume", "10", "SD2019");
    if (tag == kTicket) refreshTicketCount();
    showChargedBalance();
    rollingZhuanpan();
}

void CZhuanpan::rollingZhuanpan() {
    if (m_spinning) {
        log("---正在转。。。");
        return;
    }
    if (m_glow) m_glow->changeAni("xingyun1", true);
    m_spinning = true;
    auto ease = [](EaseCurve curve, ActionInterval* a) { return ActionEase::create(curve, a, 0); };
    // The first step makes three full turns while speeding up, and setResult moves the wheel at
    // its fastest, where the jump shows least. The later steps slow down, from 468 degrees a
    // second to 24, and add up to 234 + 198 + 162 + 90 + 36 = 720, two full turns. If one is
    // changed, the sum must stay a multiple of 360, or the wheel stops beside the prize.
    zhuanpan_1->runAction(Sequence::create({
        ease(EaseCurve::SineIn, RotateBy::create(2.0f, 1080)),
        CallFunc::create([this] { setResult(); }),
        RotateBy::create(0.5f, 234),
        RotateBy::create(0.75f, 198),
        RotateBy::create(1.1f, 162),
        RotateBy::create(1.4f, 90),
        ease(EaseCurve::SineOut, RotateBy::create(1.5f, 36)),
        CallFunc::create([this] { onRollingEnd(); }),
    }));
}

void CZhuanpan::setResult() {
    // The prize was drawn (and credited) at the tap; the remaining 720 degrees land on its slice.
    if (m_prize < 0 || m_prize > 9) return;
    // An absolute angle, so earlier spins leave no offset: slice 3 gives 108 - 15 = 93 degrees,
    // slice 0 gives -15.
    const float angle = m_sliceAngles[m_prize] - 15;
    zhuanpan_1->setRotation(angle);
    zhuanpan_2->setRotation(angle);
}

void CZhuanpan::onRollingEnd() { choujiangAni(); }

// Layers the reveal by z order: veil 30, icon and frame 31, count 32, reveal animation 33, sparks
// 34. The dialog later goes above them at 40.
void CZhuanpan::choujiangAni() {
    if (m_glow) m_glow->changeAni("xingyun2", true);
    Size win = screens::winSize();
    const Vec2 centre{win.width / 2, win.height / 2};
    addChild(ColorLayer::create(Color4B(0, 0, 0, 100), win.width, win.height), 30, kTagRevealVeil);
    // Looked up again from the slice, as it was for the credit. Only the first entry is pictured,
    // and an empty prize plays the animation without icon or count.
    const std::vector<myGoodData> prize = ChoujiangOKLayer::prizeOfSlice(m_prize);
    if (!prize.empty()) {
        Sprite* icon = screens::spriteFromSheet(ChoujiangOKLayer::iconOf(prize[0].id), "buyGoods.plist");
        icon->setPosition(centre);
        addChild(icon, 31, kTagRevealIcon);
        Sprite* frame = Sprite::create("shuzikuang.png");
        frame->setPosition(centre - Vec2{0, 80});
        addChild(frame, 31, kTagRevealFrame);
        Node* count = screens::whiteDigits(format(";%d", prize[0].num));
        count->setAnchorPoint({0.5f, 0.5f});
        count->setPosition(frame->getPosition());
        addChild(count, 32, kTagRevealCount);
    }
    auto* reveal = BubbleAnimations::create();
    reveal->myInit(BubbleAnimations::kSkeleton, "dejiangli", "shengji2", BubbleAnimations::kOnceThenEnd, false);
    reveal->setPosition(centre);
    // The end of this animation moves the draw on; until then m_spinning stays true and the wheel
    // cannot be left.
    reveal->setCallBack(this, [this](Node*) { chouAniEnd(); });
    addChild(reveal, 33);
    auto* sparks = BubbleAnimations::create(BubbleAnimations::kParticle, "choujianglizi", BubbleAnimations::kOnceThenEnd);
    sparks->setPosition(centre);
    addChild(sparks, 34, kTagRevealSparks);
}

// Ends the draw. If the dialog cannot be created, the buttons simply stay enabled.
void CZhuanpan::chouAniEnd() {
    m_spinning = false;
    if (ChoujiangOKLayer* dialog = ChoujiangOKLayer::createChoujiangOKLayer()) {
        dialog->setEnterLayer(m_enterLayer);
        dialog->setChoujiangResult(m_type, m_prize);
        // The wheel's buttons sit ahead of the dialog's touches: they rest while it is up.
        setButtonsEnabled(false);
        // The dialog is the wheel's child, so the wheel outlives it.
        dialog->setCloseCallback([this] { setButtonsEnabled(true); });
        addChild(dialog, 40);
    }
    // Relies on the reveal tags running from 110 to 114 without a gap, icon first and sparks last.
    // A new reveal node needs a tag inside that range to be cleared here.
    for (int tag = kTagRevealIcon; tag <= kTagRevealSparks; ++tag) removeChildByTag(tag);
}

void CZhuanpan::goShop() {
    // The offer's callback may run after the wheel has been closed, so it holds a reference that
    // keeps the object alive.
    RefPtr<CZhuanpan> self(this);
    front_links::showRecommendedPack(ScreenTag::kLottery, 1, [self] { self->goBuyMoney(); });
}

void CZhuanpan::goBuyMoney() {
    // The held reference does not keep the wheel in the scene; without a parent there is nowhere
    // to put the purchase screen.
    if (getParent()) front_links::openPurchase(getParent(), m_buyGood, ScreenTag::kLottery);
}

void CZhuanpan::onBackCallback(Ref*, ControlEvent) {
    // Leaving during a spin would take away the wheel together with its reveal and reward dialog.
    if (m_spinning) return;
    front_links::playButton();
    // Must come before the removal, which may destroy this object and m_enterLayer with it.
    screens::showEnterLayer(m_enterLayer);
    removeFromParent();
}

void CZhuanpan::keyBackClicked() {
    if (m_spinning || !isVisible() || UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    // Takes the same way out as the back button; the handler does not read its sender, so null
    // will do.
    onBackCallback(nullptr, ControlEvent::TouchUpInside);
}
