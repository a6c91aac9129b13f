/*
 * Runs the shop screen: three tabs of gift packs, goods and coin packs, all drawn into one scroll
 * view. menuCall empties the view and fills it for the chosen tab, and the tiles or banners it
 * leaves in m_tiles or m_banners are what tap later searches. Goods are bought at once from the
 * player's balance, while packs go through a charge request whose outcome arrives as a
 * "BuySuccess" or "BuyFailed" notification. The shop hides itself while the bag or the help is
 * open, and backCall returns to the layer whose tag is in m_enterLayer.
 */
#include "shop/BubbleNewShopLayer.h"

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/label/DigitLabel.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "profile/UserInfo.h"
#include "shop/BubbleBagLayer.h"
#include "shop/BubbleDaojuHelpLayer.h"
#include "shop/EconomyLinks.h"
#include "shop/GoodData.h"
#include "shop/ProductCredit.h"
#include "shop/ShopUi.h"
#include "shop/Spending.h"
#include "shop/TuiJianLibaoLayer.h"
#include "shop/XinShouChongLayer.h"

namespace {
constexpr float kTapSlop = 10;
// Index 0 is a filler so that the banner number can be used directly: banner 3 requests code 13
// and banner 4 code 16.
constexpr int kSaleCodes[5] = {0, 11, 12, 13, 16};  // by banner 1..4
// Indexed by goods id, with 0 for no discount: goods 1 and 3 show 5, goods 2 shows 6 and goods 11
// shows 8. The values only feed the mark on the tile; buyGood takes the price from GoodsInfo.
constexpr int kDiscount[19] = {0, 5, 6, 5, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
// Grid slot (from 1) of pack p: the diamond chest follows the coin packs.
constexpr int kPackSlot[11] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 7};
}  // namespace

BubbleNewShopLayer* BubbleNewShopLayer::create() {
    auto* l = new BubbleNewShopLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

BubbleNewShopLayer* BubbleNewShopLayer::createBubbleNewShopLayer() {
    auto* shop = shopui::loadScreen<BubbleNewShopLayer>(kClassName, "BubbleNewShopLayer.ccbi", "the shop");
    return shop;
}

bool BubbleNewShopLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    // Layout names count from 1 and the array from 0. A node with a matching name that is not a
    // menu item is reported as not assigned.
    for (int i = 0; i < 3; ++i)
        if (name == "menu" + std::to_string(i + 1)) return (m_menus[i] = dynamic_cast<eng::MenuItem*>(node)) != nullptr;
    if (name == "mainNode") m_mainNode = node;
    else if (name == "helpBtn") m_helpBtn = node;
    else if (name == "bagBtn") m_bagBtn = node;
    else if (name == "scrollbg") m_scrollbg = node;
    else if (name == "gobag") m_gobag = node;
    else if (name == "bagsmall") m_bagsmall = node;
    else if (name == "back" || name == "backBtn") return true;
    else return false;
    return true;
}

eng::MenuCallback BubbleNewShopLayer::onResolveMenuSelector(eng::Ref*, const std::string& name) {
    if (name == "menuCall")
        return [this](eng::Ref* sender) {
            // The three tab items share this one callback, so the tag of the pressed item serves
            // as the tab number.
            if (auto* n = dynamic_cast<eng::Node*>(sender)) menuCall(n->getTag());
        };
    return {};
}

eng::ControlCallback BubbleNewShopLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "helpBtnCall") return [this](eng::Ref*, eng::ControlEvent) { helpBtnCall(); };
    if (name == "backCall" || name == "backBtnCall") return [this](eng::Ref*, eng::ControlEvent) { backCall(); };
    if (name == "bagBtnCall") return [this](eng::Ref*, eng::ControlEvent) { bagBtnCall(); };
    return {};
}

void BubbleNewShopLayer::onNodeLoaded(eng::Node*) {
    // Without these two nodes no scroll view is made, and menuCall then returns without drawing
    // anything.
    if (!m_mainNode || !m_scrollbg) return;
    m_mainNode->setTag(100);
    if (m_bagBtn) m_bagBtn->setTag(1001);
    const eng::Size bg = m_scrollbg->getContentSize();
    // The view is 10 lower than its background and shifted up by 5, which leaves a margin of 5 at
    // the top and at the bottom.
    m_scroll = eng::ScrollView::create({bg.width, bg.height - 10});
    m_scroll->setDirection(eng::ScrollDirection::Vertical);
    m_scroll->setTouchPriority(-130);
    m_scroll->setPosition(m_scrollbg->getPosition() - eng::Vec2{bg.width / 2, bg.height / 2} + eng::Vec2{0, 5});
    m_scrollbg->getParent()->addChild(m_scroll, m_scrollbg->getZOrder() + 1);
    m_mainNode->setScale(0.3f);
    // The popup check waits for the 0.3 seconds of opening animation, so no reward or offer
    // appears over a panel that is still growing.
    m_mainNode->runAction(eng::Sequence::create(eng::ScaleTo::create(0.17f, 1.2f), eng::ScaleTo::create(0.13f, 1.0f),
                                                eng::CallFunc::create([this] { tanShouChong(); })));
}

void BubbleNewShopLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-128);
    registerProductCredits();
    UserInfo* user = UserInfo::shardUserInfo();
    user->sendDataToServer(6, "0");  // the pack configuration; its reply posts nothing
    // Draws the first tab; it relies on the scroll view that onNodeLoaded has made by then.
    menuCall(m_enterMenu);
    // For these two openers the ways to the bag are hidden, and the button is disabled too where
    // it is a control.
    if (m_enterLayer == 13 || m_enterLayer == 24) {
        for (eng::Node* n : {m_gobag, m_bagsmall, m_bagBtn})
            if (n) n->setVisible(false);
        if (auto* c = dynamic_cast<eng::Control*>(m_bagBtn)) c->setEnabled(false);
    }
    // The first-charge animation is for players who have charged nothing so far. The check for tag
    // 77 avoids a second copy when the layer enters again.
    if (user->getChongzhiMoney() == 0.f && m_mainNode && !m_mainNode->getChildByTag(77)) {
        auto* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shoucichongzhi", BubbleAnimations::kLoop);
        ani->runTwoAni("chuxian", "chixu", true);
        ani->setPosition({-224, 341});
        ani->setScale(0.5f);  // our art is drawn large
        m_mainNode->addChild(ani, 5, 77);
    }
    // The charge step runs only from a tap: a server-time reply never starts a charge.
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(this, &BubbleNewShopLayer::buySuccess, "BuySuccess");
    nc->addObserver(this, &BubbleNewShopLayer::buyFailed, "BuyFailed");
}

void BubbleNewShopLayer::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // The shop passes itself to charge requests, so it withdraws here, before it can be destroyed
    // with a purchase still under way.
    UserInfo::shardUserInfo()->forgetPurchaseListener(this);
    ModalLayer::onExit();
}

void BubbleNewShopLayer::tanShouChong() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || !getParent()) return;
    // An available first-charge reward takes precedence over the recommended offer, and only one
    // of the two is opened in a call. The tag checks keep a popup that is already in the scene
    // from being added twice.
    if (UserInfo::shardUserInfo()->getShouChong()) {
        if (scene->getChildByTag(XinShouChongLayer::kTag)) return;
        if (XinShouChongLayer* reward = XinShouChongLayer::createShouChongLayer()) {
            reward->setEnterLayer(kTag);
            scene->addChild(reward, 1, XinShouChongLayer::kTag);
        }
        return;
    }
    if (scene->getChildByTag(TuiJianLibaoLayer::kTag)) return;
    auto* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(UserInfo::shardUserInfo()->getTuijianLibao());
    offer->setEnterLayer(kTag);
    scene->addChild(offer, 1, TuiJianLibaoLayer::kTag);
}

// --- tabs -----------------------------------------------------------------------------------------

void BubbleNewShopLayer::menuCall(int tab) {
    if (tab < 1 || tab > 3 || !m_scroll) return;
    // The chosen tab's own button is disabled and the other two enabled, so a press always leads
    // to a different tab.
    for (int i = 0; i < 3; ++i)
        if (m_menus[i]) m_menus[i]->setEnabled(i + 1 != tab);
    // Has to run before the new tab is built, as all tabs share the same container.
    clearTab();
    m_tab = tab;
    if (tab == 1) initLibao();
    else if (tab == 2) initDaoju();
    else initJinbi();
}

void BubbleNewShopLayer::clearTab() {
    m_scroll->getContainer()->removeAllChildren();
    // These lists point at nodes that were just removed from the container; keeping the entries
    // would let tap reach tiles that are gone.
    m_tiles.clear();
    m_banners.clear();
}

void BubbleNewShopLayer::initLibao() {
    UserInfo* user = UserInfo::shardUserInfo();
    const std::vector<int> bought = user->getlockLibaoVecInfo();  // codes 11, 12, 13
    std::vector<int> shown;
    for (int i = 4; i >= 1; --i) {
        // Packs 1 to 3 disappear once bought, whereas pack 4 has no such test and stays on offer.
        if (i <= 3 && bought[static_cast<std::size_t>(i - 1)]) continue;
        // Pack 1 also needs its own flag to be shown, even when it has not been bought.
        if (i == 1 && !user->m_libao1Shown) continue;
        shown.push_back(i);
    }
    const eng::Size view = m_scroll->getViewSize();
    float bannerH = 200;
    const float contentH = std::max(view.height, 4 * (bannerH + 5));
    m_scroll->setContentSize({view.width, contentH});
    // Stacked from the top with 5 between banners, pack 1 first.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // The list was collected from 4 down to 1, so it is read from its end. With pack 2 bought
        // and pack 1 shown, it holds 4, 3, 1 and the banners appear as 1, 3, 4.
        const int i = shown[shown.size() - 1 - k];
        eng::Sprite* banner = shopui::frameSprite(eng::format("libao_0%d.png", i));
        banner->setAnchorPoint({0, 0});
        bannerH = banner->getContentSize().height;
        banner->setPosition({12, contentH - (bannerH + 5) * static_cast<float>(k + 1)});
        // The tag carries the pack number to beginBuyLibao, which subtracts the 500 again.
        m_scroll->addChild(banner, 0, 500 + i);
        m_banners.push_back(banner);
    }
    m_scroll->setContentOffset(m_scroll->minContainerOffset());
}

void BubbleNewShopLayer::initDaoju() {
    const std::vector<int> usable = UserInfo::shardUserInfo()->getLockDaojuInfo();
    const eng::Size view = m_scroll->getViewSize();
    const eng::Rect visible = m_scroll->getViewRect();
    float h = 160;
    std::vector<int> ids;
    // Leaves 16 goods, which fill six rows of three; this is where the factor 6 in the content
    // height comes from.
    for (int id = 1; id <= 18; ++id)
        if (id != 7 && id != 15) ids.push_back(id);
    const float contentH = std::max(view.height, 6 * h);
    m_scroll->setContentSize({view.width, contentH});
    for (std::size_t k = 0; k < ids.size(); ++k) {
        GoodData* tile = GoodData::create();
        tile->initDaojuGood(ids[k]);
        if (tile->m_bg) h = tile->m_bg->getContentSize().height;
        tile->m_visibleRect = visible;
        tile->addDaojuAni();
        // The list of usable goods counts from 0 and goods ids from 1. It needs an entry for each
        // of the 18 ids.
        if (!usable[static_cast<std::size_t>(ids[k] - 1)]) tile->setLocked();
        if (kDiscount[ids[k]]) tile->setZhekou(static_cast<float>(kDiscount[ids[k]]));
        const float colW = view.width / 3;
        // Places the tile by its centre, three to a row from the top. With h at 160, k = 4 is in
        // column 1 of row 1, at 1.5 column widths and contentH - 240.
        tile->setPosition({static_cast<float>(k % 3) * colW + colW / 2, contentH - h / 2 - h * static_cast<float>(k / 3)});
        m_scroll->addChild(tile);
        m_tiles.push_back(tile);
    }
    m_scroll->setContentOffset(m_scroll->minContainerOffset());
}

void BubbleNewShopLayer::initJinbi() {
    const eng::Size view = m_scroll->getViewSize();
    const float w = view.width / 3;
    float h = 160;
    const float contentH = std::max(view.height, 4 * h);
    m_scroll->setContentSize({view.width, contentH});
    for (int pack = 1; pack <= GoodData::kPackCount; ++pack) {
        GoodData* tile = GoodData::create();
        tile->initGoldGood(pack);
        if (tile->m_bg) h = tile->m_bg->getContentSize().height;
        // The grid position comes from the slot and not from the pack number. Pack 10 has slot 7
        // and opens the third row, which moves pack 7 to slot 8, the middle of that row.
        const int s = kPackSlot[pack] - 1;
        tile->setPosition({static_cast<float>(s % 3) * w + w / 2, contentH - h / 2 - h * static_cast<float>(s / 3)});
        m_scroll->addChild(tile);
        m_tiles.push_back(tile);
    }
    m_scroll->setContentOffset(m_scroll->minContainerOffset());
}

// --- taps -----------------------------------------------------------------------------------------

bool BubbleNewShopLayer::onTouchBegan(eng::Touch* touch) {
    // A shop hidden behind the bag or the help is still in the scene, so it has to turn touches
    // down itself.
    if (!isVisibleInTree()) return false;
    m_touchStart = touch->getLocation();
    return true;
}

void BubbleNewShopLayer::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 end = touch->getLocation();
    // Moving more than 10 units means scrolling. The end point must also be inside the view,
    // because tiles scrolled out of sight keep their positions and would otherwise react.
    if (end.distance(m_touchStart) > kTapSlop || !m_scroll || !m_scroll->getViewRect().containsPoint(end)) return;
    tap(end);
}

void BubbleNewShopLayer::tap(eng::Vec2 world) {
    if (m_tab == 1) {
        for (eng::Node* b : m_banners) {
            // Testing in the banner's own space accounts for the scroll offset and the panel's
            // scale.
            const eng::Vec2 p = b->convertToNodeSpace(world);
            const eng::Size s = b->getContentSize();
            if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) return beginBuyLibao(b->getTag());
        }
        return;
    }
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        GoodData* tile = m_tiles[i];
        // The first tile that contains the point decides, and a tap between tiles does nothing. On
        // the coin tab the tile's id is the pack number; on the goods tab a locked tile explains
        // how to unlock it instead of selling.
        if (!tile->worldRect().containsPoint(world)) continue;
        if (m_tab == 3) return beginBuyGold(tile->m_id);
        if (tile->m_isLocked) return gotoUnlock(tile->m_id);
        return buyGood(tile->m_id, tile->m_quantity, static_cast<int>(i));
    }
}

std::string BubbleNewShopLayer::lockMessage(int id) {
    switch (id) {
        case 5:
        case 6: return "点击“升级”图标，解锁机\n械大炮，即可购买此道具啦。";
        case 7:
        case 8:
        case 9:
        case 10: return "点击“升级”图标，解锁小\n黄猫，即可购买此道具啦。";
        case 11: return "点击“升级”图标，解锁生\n物大炮，即可购买此道具啦。";
        case 12: return "点击“升级”图标，解锁法\n拉利跑车，即可购买此道具啦。";
        case 14: return "点击“升级”图标，解锁老\n爷车，即可购买此道具啦。";
        default: return "";
    }
}

void BubbleNewShopLayer::gotoUnlock(int id) { shoplinks::showOneButtonDialog(this, lockMessage(id)); }

void BubbleNewShopLayer::buyGood(int id, int quantity, int index) {
    const GoodsInfo* g = GoodData::goodsInfo(id);
    if (!g) return;
    UserInfo* user = UserInfo::shardUserInfo();
    // A bottle bought on the map or the menu while stamina is low is drunk at once.
    const bool drink = GoodData::staminaOf(id) > 0 && user->getGameHp() < 6 &&
                       (shopui::sceneChild(1) || shopui::sceneChild(6));
    // Checked before the sound and the purchase, so a player who is short of money is led to
    // gotoBuyGold with nothing spent.
    if (!user->canAfford(g->diamonds ? UserInfo::Currency::Diamonds : UserInfo::Currency::Coins, g->price)) {
        gotoBuyGold();
        return;
    }
    shopui::playEffect("buy.mp3");
    if (buyGoodsLot(id, drink) != BuyResult::Bought) return;
    // The index is checked against the present list, so a call without a matching tile still buys
    // but shows no flight.
    GoodData* tile = index >= 0 && index < static_cast<int>(m_tiles.size()) ? m_tiles[static_cast<std::size_t>(index)] : nullptr;
    if (drink) eng::NotificationCenter::getInstance()->postNotification("HP_CHANGE");
    else if (tile) flyToBag(tile, quantity);
}

void BubbleNewShopLayer::flyToBag(GoodData* tile, int quantity) {
    eng::Sprite* pic = shopui::frameSprite(tile->m_icon, "allBubbles01.plist");
    // The colon follows '9' in ASCII, so with '0' as the first character it selects the picture
    // after the ten digits.
    auto* count = eng::DigitLabel::create(eng::format(":%d", quantity), "shuliang_shuzi.png", 20, 23, '0');
    count->setPosition({pic->getContentSize().width, 0});
    pic->addChild(count);
    // The picture belongs to the shop layer and not to the tile, so the tile's position is
    // converted through world space. This way it can leave the scroll view on its way to the bag.
    pic->setPosition(convertToNodeSpace(tile->getWorldPosition()));
    addChild(pic, 20);
    const eng::Vec2 to = m_bagBtn ? convertToNodeSpace(m_bagBtn->getWorldPosition()) : eng::Vec2{580, 60};
    // Grows for 0.3 seconds, then moves and shrinks together for 0.8 seconds, and finally removes
    // itself so that no pictures pile up.
    pic->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.5f),
                                         eng::Spawn::create(eng::MoveTo::create(0.8f, to), eng::ScaleTo::create(0.8f, 0.1f)),
                                         eng::RemoveSelf::create()));
}

void BubbleNewShopLayer::beginBuyGold(int pack) {
    m_selectedPack = pack;
    // One charge at a time: while another is pending, the tap only changes m_selectedPack.
    if (shoplinks::isChargePending()) return;
    shopui::playEffect("button.mp3");
    shoplinks::requestCharge(pack, this);
}

void BubbleNewShopLayer::beginBuyLibao(int bannerTag) {
    const int i = bannerTag - 500;
    if (i < 1 || i > 4 || shoplinks::isChargePending()) return;
    shopui::playEffect("button.mp3");
    // Asks again at the moment of the tap, since the pack may have been bought after the banner
    // was drawn. Pack 4 can be bought repeatedly and is not checked.
    if (i <= 3 && UserInfo::shardUserInfo()->getlockLibaoVecInfo()[static_cast<std::size_t>(i - 1)]) {
        eng::showMessageBox("这个道具已经被购买过了！！", "error");
        return;
    }
    shoplinks::requestCharge(kSaleCodes[i], this);
}

void BubbleNewShopLayer::buySuccess(eng::Ref*) {
    // The coordinator has credited the product; the shop shows the result.
    if (eng::Node* offer = shopui::sceneChild(TuiJianLibaoLayer::kTag)) offer->removeFromParent();
    // Redraws the pack tab if it is open, so a one-time pack that was just bought loses its
    // banner.
    libaoRefrush();
    shoplinks::refreshHeaderMoney();
    // The condition limits this call to the reward; without it tanShouChong would answer a
    // purchase with another offer.
    if (UserInfo::shardUserInfo()->getShouChong()) tanShouChong();
}

void BubbleNewShopLayer::buyFailed(eng::Ref*) {}

void BubbleNewShopLayer::libaoRefrush() {
    if (m_tab == 1) menuCall(1);
}

void BubbleNewShopLayer::backCall() {
    if (UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    shopui::playEffect("button.mp3");
    // removeFromParent can drop the last reference to the shop, yet m_enterLayer is read
    // afterwards. The extra reference keeps the object alive until release() at the end.
    retain();
    removeFromParent();
    if (m_enterLayer >= 1) {
        // An opener that has left the scene is simply skipped. Otherwise it is shown again, with
        // its music restarted or its contents refreshed where it needs that.
        if (eng::Node* opener = shopui::sceneChild(m_enterLayer)) {
            opener->setVisible(true);
            if (m_enterLayer == 2) {
                UserInfo::shardUserInfo()->runMusicByTAG(0);
                if (eng::Node* panel = opener->getChildByTag(4001)) shopui::popIn(panel);
            } else if (m_enterLayer == 6) {
                UserInfo::shardUserInfo()->runMusicByTAG(5);
            } else if (m_enterLayer == BubbleBagLayer::kTag) {
                if (auto* bag = dynamic_cast<BubbleBagLayer*>(opener)) bag->allBagRefrush();
            }
        }
    }
    release();
}

void BubbleNewShopLayer::onBack() { backCall(); }

void BubbleNewShopLayer::bagBtnCall() {
    shopui::playEffect("button.mp3");
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // When the bag opened the shop, it is still in the scene, hidden. It is shown and refreshed to
    // include new purchases, and the shop closes, so the two do not stack up on each other.
    if (m_enterLayer == BubbleBagLayer::kTag) {
        if (auto* bag = dynamic_cast<BubbleBagLayer*>(scene->getChildByTag(BubbleBagLayer::kTag))) {
            bag->setVisible(true);
            bag->allBagRefrush();
        }
        removeFromParent();
        return;
    }
    BubbleBagLayer* bag = BubbleBagLayer::createBubbleBagLayer();
    // Leaves the shop visible when the bag could not be created.
    if (!bag) return;
    bag->setEnterLayer(kTag);
    scene->addChild(bag, 0, BubbleBagLayer::kTag);
    setVisible(false);
}

void BubbleNewShopLayer::helpBtnCall() {
    if (m_helpOpen || !getParent()) return;
    // Set before the help is added, so a repeated press cannot open a second one. The help finds
    // the shop by its tag and calls helpClosed, which is why the shop is hidden here and not
    // removed.
    m_helpOpen = true;
    shopui::playEffect("button.mp3");
    getParent()->addChild(BubbleDaojuHelpLayer::create(), 1);
    setVisible(false);
}
