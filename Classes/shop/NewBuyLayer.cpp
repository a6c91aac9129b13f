/*
 * Shows a purchase dialog whose content depends on the code given to setBuyGood(), which must be
 * called before the layer enters the tree. Codes above 50 build a pack offer and start a charge,
 * whose result arrives later as a notification. Other codes build an item offer that is settled at
 * once through buyGoodsLot(). When the money falls short, a recommended offer opens, and its
 * callback puts a pack dialog next to this one.
 */
#include "shop/NewBuyLayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/EconomyLinks.h"
#include "shop/GoodData.h"
#include "shop/ShopUi.h"
#include "shop/Spending.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {

// Long text and large picture for one item; the picture is looked up as a frame of buyGoods.plist.
struct ItemDialogText {
    const char* name;
    const char* desc;
    const char* picture;
};

// Row order must follow the goods ids, because buildItemContent() reads row code - 1: code 16
// reads row 15, the 5-point stamina text. The amounts are written into the texts, so they need
// editing by hand if the catalogue changes.
constexpr ItemDialogText kItemTexts[18] = {
    {"磁力炸弹", "发射此泡泡到阵列中可以消除所有碰到的泡泡颜色相同的泡泡", "citie.png"},
    {"炸弹泡泡", "发射此泡泡到阵列中可以消灭一定范围内的泡泡，消灭木桶的好帮手", "zhadan.png"},
    {"横消泡泡", "消灭碰到的泡泡所在行以及其下面的所有泡泡，快速消灭泡泡的给力道具", "hengxiang.png"},
    {"彩虹泡泡", "把视线内所有泡泡变成和待发射泡泡颜色相同的强力道具，大量消灭泡泡的终极武器", "caihong.png"},
    {"钢球炸弹", "暴力地消除所有碰到的泡泡，可以在阵列中任性的穿过。", "gangqiu.png"},
    {"万能炸弹", "沾到任何颜色泡泡都可以击落它们的万能宝物，好好利用可以发挥非常棒的效果", "bianse.png"},
    {"金币炸弹", "发射此泡泡到阵列中可以将周围的泡泡转化成金币泡泡并获得，这是赚钱的好办法", "jinbibig.png"},
    {"加血泡泡", "发射它到阵列中可以将周围的泡泡转化成加血泡泡并给机车补充生命值，想活下去可要好好利用", "xuebig.png"},
    {"加油泡泡", "发射此泡泡到阵列中可以将周围的泡泡转化成油料泡泡并给机车补充燃料，只在“全面反击”关卡中出现", "youbig.png"},
    {"氢气泡泡", "使用此泡泡把阵列向上推一行，阵列压力很大的时候使用非常有效", "qiqiu.png"},
    {"手雷泡泡", "击落它可以从机车中扔出手雷消灭屏幕中的全部僵尸", "shouleibig.png"},
    {"加速泡泡", "使用此泡泡即可给机车安装氮气加速装置，快速和僵尸拉开距离，把它们甩的远远的。", "danqipingbig.png"},
    {"扳手泡泡", "使用它机车会出现一个扳手的机械手臂，它可以不停的攻击范围内的僵尸，被僵尸围攻的时候非常有效", "guanqianbig.png"},
    {"拳套泡泡", "使用此泡泡机车会出现一个弹簧拳套，它可以把机车后面的僵尸全部推到很远的地方，被僵尸围攻时非常有效。", "quantaobig.png"},
    {"复活急救箱", "如果游戏失败，使用此物品可以满血复活，继续和僵尸血战到底！", "jijiuxiang.png"},
    {"购买体力", "增加当前的体力值5点，尽情享受游戏的快乐吧！", "power_+5_big.png"},
    {"购买体力", "增加当前的体力值30点，尽情享受游戏的快乐吧！", "power_+30_big.png"},
    {"购买体力", "增加当前的体力值1点，可以补充少量体力！", "power_+1_big.png"},
};

const eng::Color3B kNoticeColour{171, 81, 20};

}  // namespace

NewBuyLayer* NewBuyLayer::create() {
    auto* l = new NewBuyLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

// Builds only the background and close button, as the purchase code is not known yet; onEnter()
// adds the rest. The panel's origin is the screen centre, so positions inside it are offsets from
// there.
bool NewBuyLayer::init() {
    if (!ModalLayer::init()) return false;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("buyGoods.plist");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    m_panel = eng::Node::create();
    m_panel->setPosition({win.width / 2, win.height / 2});
    addChild(m_panel);
    eng::Sprite* bg = shopui::frameSprite("mainA.png", "newShopUI.plist");
    m_panel->addChild(bg);
    m_bg = bg;
    const eng::Size s = bg->getContentSize();
    // Priority -129 is lower than the layer's own -1, so the button gets a touch before the layer
    // swallows it.
    auto* closeBtn = shopui::button("close.png", {73, 73}, -129, [this] { closeCallBack(); }, "shezhi.plist");
    closeBtn->setPosition({s.width / 2 - 70, s.height / 2 - 50});
    m_panel->addChild(closeBtn, 2);
    shopui::popIn(m_panel, 1.2f, 1.0f);
    return true;
}

void NewBuyLayer::setBuyGood(int code, int itemId) {
    m_code = code;
    m_itemId = itemId;
}

// May run more than once for one dialog. The observers are added on every entry because onExit()
// removes them, while the content is built only once.
void NewBuyLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-1);
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, &NewBuyLayer::buyMoneySuccess, "BuySuccess");
    nc->addObserver(this, &NewBuyLayer::buyMoneyFaild, "BuyFailed");
    if (m_panel->getChildByTag(1)) return;  // built on an earlier entry
    if (isPackDialog()) buildPackContent();
    else buildItemContent();
}

// Drops the observers and the purchase listener, so that no later result is delivered to a dialog
// that has left the tree.
void NewBuyLayer::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    UserInfo::shardUserInfo()->forgetPurchaseListener(this);
    ModalLayer::onExit();
}

// The pack number is the code minus 50, so code 57 shows pack 7, a diamond pack because diamonds
// start at pack 6. An unknown pack is logged and leaves just the background and close button.
void NewBuyLayer::buildPackContent() {
    const PackInfo* pack = GoodData::packInfo(m_code - 50);
    if (!pack) {
        eng::logError("purchase dialog: code %d names no pack", m_code);
        return;
    }
    const bool zuan = pack->diamonds();
    auto* content = eng::Node::create();
    // Tag 1 marks the content as built for onEnter() and is how addBuyButton() finds its parent,
    // so this must come before that call.
    m_panel->addChild(content, 1, 1);
    auto* title = eng::BitmapLabel::create(zuan ? "兑换钻石" : "兑换金币", "title_l.fnt");
    title->setPosition({0, 300});
    content->addChild(title);
    auto* notice = eng::TextLabel::create("当前货币不足", "Helvetica-Bold", 22);
    notice->setColor(kNoticeColour);
    notice->setPosition({0, 220});
    content->addChild(notice);
    // The sentence names the sum while the digits below show the parts: amount 100 with bonus 20
    // would read 120 in the text, then 100 and 20.
    const int total = pack->amount + pack->bonus;
    auto* text = eng::TextLabel::create(eng::format(zuan ? "花费%d元，购买%d钻石" : "花费%d元，购买%d金币", pack->yuan, total),
                                        "Helvetica-Bold", 18, {300, 100}, eng::TextHAlign::Center);
    text->setColor(kNoticeColour);
    text->setPosition({0, 160});
    content->addChild(text);
    eng::Sprite* frame = shopui::frameSprite("icon_kuang1.png");
    frame->setScale(1.1f);
    frame->setPosition({0, 20});
    content->addChild(frame);
    eng::Sprite* pic = shopui::frameSprite(zuan ? "zuanshibig.png" : "jinbizuhebig.png");
    pic->setPosition({0, 20});
    content->addChild(pic);
    auto* amount = eng::DigitLabel::create(eng::format(";%d", pack->amount), "shuizi_02.png", 21, 24, '/');
    amount->setAnchorPoint({0.5f, 0.5f});
    amount->setPosition({0, -90});
    content->addChild(amount);
    if (pack->bonus > 0) {
        eng::Sprite* give = shopui::frameSprite("give.png");
        give->setPosition({-60, -130});
        content->addChild(give);
        auto* bonus = eng::DigitLabel::create(eng::format("%d", pack->bonus), "shuizi_02.png", 21, 24, '/');
        bonus->setPosition({0, -140});
        content->addChild(bonus);
    }
    // The default item id -1 is outside the catalogue, so the lookup gives null and the bubble is
    // left out.
    if (const GoodsInfo* item = GoodData::goodsInfo(m_itemId)) {
        // The item the player was short of: its picture and quantity, its name, and its price.
        eng::Sprite* bubble = shopui::frameSprite("duihuakuang.png");
        bubble->setScale(0.75f);
        bubble->setPosition({150, -200});
        content->addChild(bubble);
        // This is the unscaled size, which suits children because the bubble's 0.75 scale applies
        // to them as well: the icon ends up at 0.8 * 0.75 = 0.6.
        const eng::Size box = bubble->getContentSize();
        eng::Sprite* icon = shopui::frameSprite(item->icon);
        icon->setScale(0.8f);
        icon->setPosition({box.width * 0.2f, box.height * 0.55f});
        bubble->addChild(icon);
        auto* count = eng::TextLabel::create(eng::format("x%d", item->perPurchase), "Helvetica-Bold", 22);
        count->setColor(kNoticeColour);
        count->setPosition({box.width * 0.2f + 36, box.height * 0.35f});
        bubble->addChild(count);
        auto* what = eng::TextLabel::create(eng::format("购买:%s", item->name), "Helvetica-Bold", 22);
        what->setColor(kNoticeColour);
        what->setPosition({box.width * 0.64f, box.height * 0.68f});
        bubble->addChild(what);
        eng::Sprite* money = shopui::frameSprite(item->diamonds ? "zuanshi_1.png" : "gold.png");
        money->setScale(item->diamonds ? 0.8f : 0.55f);
        money->setPosition({box.width * 0.5f, box.height * 0.38f});
        bubble->addChild(money);
        auto* price = eng::TextLabel::create(eng::format("%d", item->price), "Helvetica-Bold", 22);
        price->setColor(kNoticeColour);
        price->setAnchorPoint({0, 0.5f});
        price->setPosition({box.width * 0.5f + 22, box.height * 0.38f});
        bubble->addChild(price);
    }
    addBuyButton(eng::format(";%d", pack->yuan));
}

// Takes every code up to 50, but only catalogue ids get content; any other is logged and adds
// nothing to the panel.
void NewBuyLayer::buildItemContent() {
    const GoodsInfo* item = GoodData::goodsInfo(m_code);
    if (!item) {
        eng::logError("purchase dialog: code %d names no item", m_code);
        return;
    }
    // Must stay after the null check, which limits the code to 1..18 and so the index to 0..17.
    const ItemDialogText& t = kItemTexts[m_code - 1];
    auto* content = eng::Node::create();
    m_panel->addChild(content, 1, 1);
    auto* title = eng::BitmapLabel::create(item->diamonds ? "购买体力" : "购买道具", "title_l.fnt");
    title->setPosition({0, 300});
    content->addChild(title);
    eng::Sprite* pic = shopui::frameSprite(t.picture, "buyGoods.plist");
    pic->setPosition({0, 120});
    content->addChild(pic);
    auto* name = eng::TextLabel::create(t.name, "Helvetica-Bold", 26);
    name->setColor(kNoticeColour);
    name->setPosition({0, 30});
    content->addChild(name);
    auto* desc = eng::TextLabel::create(t.desc, "Helvetica-Bold", 20, {420, 110}, eng::TextHAlign::Center);
    desc->setColor(kNoticeColour);
    desc->setPosition({0, -50});
    content->addChild(desc);
    auto* qty = eng::DigitLabel::create(eng::format(";%d", item->perPurchase), "shuizi_02.png", 21, 24, '/');
    qty->setPosition({-120, -140});
    content->addChild(qty);
    eng::Sprite* cur = shopui::frameSprite(item->diamonds ? "zuanshi_1.png" : "gold.png");
    cur->setPosition({20, -140});
    content->addChild(cur);
    auto* price = eng::DigitLabel::create(eng::format("%d", item->price), "shuizi_02.png", 21, 24, '/');
    price->setPosition({60, -150});
    content->addChild(price);
    // The empty text leaves out the yuan line, since items cost coins or diamonds.
    addBuyButton("");
}

// Needs the content node with tag 1 to be in the panel already. The button becomes a child of it
// with tag 2.
void NewBuyLayer::addBuyButton(const std::string& priceText) {
    auto* buy = shopui::button("button_small.png", {147, 73}, -129, [this] { buyCallBack(); });
    auto* label = eng::BitmapLabel::create("购  买", "button_red.fnt");
    label->setPosition({73.5f, 36.5f});
    buy->addChild(label, 1);
    buy->setPosition({0, -250});
    m_panel->getChildByTag(1)->addChild(buy, 2, 2);
    if (!priceText.empty()) {
        // In this atlas ';' is the yuan sign; under the button, clear of the item's speech bubble.
        auto* yuan = eng::DigitLabel::create(priceText, "shuliang_shuzi.png", 20, 23, '0');
        yuan->setScale(1.2f);
        yuan->setPosition({0, -312});
        m_panel->getChildByTag(1)->addChild(yuan, 2);
    }
}

void NewBuyLayer::buyCallBack() {
    shopui::playEffect("buy.mp3");
    if (isPackDialog()) {
        // m_running blocks a second charge until a result notification clears it.
        if (m_running || !GoodData::packInfo(m_code - 50)) return;
        // If the request returns false, the flag stays clear and the player can tap again.
        m_running = shoplinks::requestCharge(m_code - 50, this);
        return;
    }
    // Only a completed purchase closes the dialog; when money is short it stays open beneath the
    // offer.
    switch (buyGoodsLot(m_code)) {
        case BuyResult::Short: goShopChongzhi(); break;
        case BuyResult::Bought: closeCallBack(); break;
        case BuyResult::Unknown: break;
    }
}

// Opens the recommended offer in this dialog's parent. The retain is matched by one release,
// either in the callback or straight away when there is no parent, so the callback has to run
// exactly once.
void NewBuyLayer::goShopChongzhi() {
    auto* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(UserInfo::shardUserInfo()->getTuijianLibao());
    offer->setEnterLayer(8);
    retain();  // the callback may run after the dialog left the tree
    offer->setCallBack([this] {
        goNewBuyLayer();
        release();
    });
    if (eng::Node* scene = getParent()) scene->addChild(offer, 1, TuiJianLibaoLayer::kTag);
    else release();
}

void NewBuyLayer::goNewBuyLayer() {
    eng::Node* parent = getParent();
    // The dialog may have left the tree while the offer was open; there is then nowhere to put a
    // pack dialog.
    if (!parent) return;
    const GoodsInfo* item = GoodData::goodsInfo(m_code);
    NewBuyLayer* pack = NewBuyLayer::create();
    // Matches the pack to the missing currency: 57 is diamond pack 7 and 52 is coin pack 2. This
    // dialog's own code goes along as the item shown in the bubble. It has to be set before
    // addChild(), since entering the tree builds the content.
    pack->setBuyGood(item && item->diamonds ? 57 : 52, m_code);
    pack->setEnterLayerTag(8);
    parent->addChild(pack, 0, 9);
}

void NewBuyLayer::buyMoneySuccess(eng::Ref*) {
    // The notification is not addressed to one dialog, so it is ignored unless this one has a
    // charge running.
    if (!isPackDialog() || !m_running) return;
    // The dialog stays open after a successful charge, and clearing the flag allows another one.
    m_running = false;
    shoplinks::refreshHeaderMoney();
}

void NewBuyLayer::buyMoneyFaild(eng::Ref*) { m_running = false; }

// Shared by the close button, the back key and a finished item purchase; m_closed makes a repeated
// call do nothing.
void NewBuyLayer::closeCallBack() {
    if (m_closed) return;
    m_closed = true;
    shopui::playEffect("button.mp3");
    // Removal may drop the last reference, so the layer is held until the callback has returned.
    // The callback is moved to a local and runs last, when the dialog is already out of the tree.
    retain();
    shopui::showEnterLayer(m_enterLayerTag);
    std::function<void()> callback = std::move(m_callback);
    removeFromParent();
    if (callback) callback();
    release();
}
