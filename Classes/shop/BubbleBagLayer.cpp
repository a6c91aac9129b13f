/*
 * Runs one panel of item tiles in two modes: as a bag, where tapping a tile drinks a stamina
 * bottle or leads to the shop, and as the loadout before a battle, where a tap picks or drops an
 * item. The opener sets m_enterLayer before the layer enters the scene; onEnter derives the mode
 * from it and builds the tiles once. Starting is a chain: startMenuCall takes the stamina,
 * addHpAni plays the spending animation, and gotoGame settles both item lists and replaces the
 * scene. m_starting blocks the back, shop and settings buttons meanwhile.
 */
#include "shop/BubbleBagLayer.h"

#include <algorithm>

#include "battle/BattleLaunch.h"
#include "battle/MainGameLayer.h"
#include "common/BubbleAnimations.h"
#include "common/HCSVFile.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/label/BitmapLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "profile/UserInfo.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/EconomyLinks.h"
#include "shop/GoodData.h"
#include "shop/ShopUi.h"

namespace {
constexpr float kTileColumn = 170;
constexpr float kTapSlop = 30;
constexpr float kTipWidth = 420;

bool opensBag(int enterLayer) { return enterLayer == -1 || enterLayer == 15 || enterLayer == 22; }
}  // namespace

BubbleBagLayer* BubbleBagLayer::create() {
    auto* l = new BubbleBagLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

BubbleBagLayer* BubbleBagLayer::createBubbleBagLayer() {
    auto* bag = shopui::loadScreen<BubbleBagLayer>(kClassName, "BubbleBagLayer.ccbi", "a bag");
    return bag;
}

// Binds layout nodes to members by name. A node of the wrong type leaves its member null and
// reports false, as an unknown name does, so later code tests the pointers before use.
bool BubbleBagLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    struct Binding {
        const char* name;
        eng::Node** slot;
    };
    const Binding plain[] = {{"bagBg", &m_bagBg},           {"storyBagBg", &m_storyBagBg}, {"storyBeginBg", &m_storyBeginBg},
                             {"biaotiNode", &m_biaotiNode}, {"shopsmall", &m_shopsmall},   {"goshop", &m_goshop},
                             {"mainNode", &m_mainNode}};
    for (const Binding& b : plain)
        if (name == b.name) return (*b.slot = node) != nullptr;
    if (name == "startMenu") return (m_startMenu = dynamic_cast<eng::MenuItem*>(node)) != nullptr;
    if (name == "backMenu") return (m_backMenu = dynamic_cast<eng::MenuItem*>(node)) != nullptr;
    if (name == "setMenu") return (m_setMenu = dynamic_cast<eng::MenuItem*>(node)) != nullptr;
    if (name == "shopBtn") return (m_shopBtn = dynamic_cast<eng::ControlButton*>(node)) != nullptr;
    if (name == "backBtn") return (m_backBtn = dynamic_cast<eng::ControlButton*>(node)) != nullptr;
    if (name == "m_titleFont") return (m_titleFont = dynamic_cast<eng::BitmapLabel*>(node)) != nullptr;
    return false;
}

eng::MenuCallback BubbleBagLayer::onResolveMenuSelector(eng::Ref*, const std::string& name) {
    if (name == "startMenuCall") return [this](eng::Ref*) { startMenuCall(); };
    if (name == "backMenuCall") return [this](eng::Ref*) { backMenuCall(); };
    if (name == "setMenuCall") return [this](eng::Ref*) { setMenuCall(); };
    return {};
}

eng::ControlCallback BubbleBagLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "shopBtnCall") return [this](eng::Ref*, eng::ControlEvent) { shopBtnCall(); };
    if (name == "backBtnCall") return [this](eng::Ref*, eng::ControlEvent) { backBtnCall(); };
    return {};
}

void BubbleBagLayer::onNodeLoaded(eng::Node*) {
    // One step ahead of the bag's own -129, so a press reaches the button before the bag claims
    // the touch.
    if (m_shopBtn) m_shopBtn->setTouchPriority(-130);
    if (m_backBtn) m_backBtn->setTouchPriority(-130);
}

int BubbleBagLayer::playMode() const {
    const int mode = UserInfo::shardUserInfo()->m_playModel;
    return mode == MainGameLayer::kModeCounter || mode == MainGameLayer::kModeEndless ? mode : MainGameLayer::kModeStory;
}

// Decides which ids get a tile. The bag lists 1 to 18 without 7 and 15, so 16 tiles; the loadout
// stops at 14 and lacks 7, so 13 tiles, or 12 in story mode, where 9 is left out too. m_preBattle
// must be set before this is asked.
bool BubbleBagLayer::shown(int id) const {
    if (id == 7 || id == 15) return false;
    if (!m_preBattle) return id >= 1 && id <= 18;
    if (id > 14) return false;
    return !(id == 9 && playMode() == MainGameLayer::kModeStory);
}

void BubbleBagLayer::onEnter() {
    eng::Layer::onEnter();
    // Claims every touch the scroll view and the buttons leave, so nothing beneath reacts.
    setTouchPriority(-129);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    // A layer can enter more than once; only the first entry with the layout bound builds the
    // panel, since a second pass would add every tile again.
    if (m_built || !m_bagBg || !m_mainNode) return;
    m_built = true;
    if (m_storyBagBg) m_storyBagBg->setVisible(false);
    if (m_storyBeginBg) m_storyBeginBg->setVisible(false);
    m_bagBg->setVisible(true);
    m_preBattle = !opensBag(m_enterLayer);
    if (!m_preBattle) {
        if (m_startMenu) m_startMenu->setVisible(false);
        if (m_setMenu) m_setMenu->setVisible(false);
    } else {
        if (m_titleFont) m_titleFont->setString("战前准备");
        if (m_shopsmall) m_shopsmall->setVisible(false);
        if (m_goshop) m_goshop->setVisible(false);
        if (m_shopBtn) m_shopBtn->setEnabled(false);
        if (m_startMenu) {
            auto* glow = BubbleAnimations::create();
            glow->myInit(BubbleAnimations::kSkeleton, "daanniu", "anniu", BubbleAnimations::kLoop, false);
            glow->changeAni("anniu", true);
            glow->setPosition(m_mainNode->convertToNodeSpace(m_startMenu->getWorldPosition()));
            m_mainNode->addChild(glow, 5);
        }
        startTipTicker();
    }
    buildTiles();
    m_bagBg->getParent()->setTag(kTagPanelParent);
    shopui::popIn(m_bagBg->getParent(), 1.2f, 1.0f);
}

// Works in two passes: the first creates the tiles and learns their height h, the second places
// them, because the height of the scroll content depends on h and on the row count. In the loadout
// it ends by choosing items for the player.
void BubbleBagLayer::buildTiles() {
    const eng::Size panel = m_bagBg->getContentSize();
    m_scroll = eng::ScrollView::create(panel);
    m_scroll->setDirection(eng::ScrollDirection::Vertical);
    m_scroll->setTouchPriority(-131);
    m_scroll->setPosition(m_bagBg->getPosition() - eng::Vec2{panel.width / 2, panel.height / 2});
    m_bagBg->getParent()->addChild(m_scroll, m_bagBg->getZOrder() + 1);

    const std::vector<int> usable = UserInfo::shardUserInfo()->getLockDaojuInfo();
    std::vector<int> ids;
    for (int id = 1; id <= 18; ++id)
        if (shown(id)) ids.push_back(id);
    float h = 160;
    // Rounds up to whole rows of three: 16 ids give 18 / 3 = 6 rows, 13 give 15 / 3 = 5.
    const int rows = static_cast<int>((ids.size() + 2) / 3);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        GoodData* tile = GoodData::create();
        tile->initMyBagGood(ids[k]);
        if (tile->m_bg) h = tile->m_bg->getContentSize().height;
        if (!usable[static_cast<std::size_t>(ids[k] - 1)]) tile->setLocked();
        if (tile->m_bagNum < 1) tile->runBagNumNull();
        m_tiles.push_back(tile);
    }
    const float contentH = std::max(panel.height, rows * h + 10);
    m_scroll->setContentSize({panel.width, contentH});
    for (std::size_t k = 0; k < m_tiles.size(); ++k) {
        // y is measured from the bottom of the content, so the first row has the largest value.
        // With h = 160 and 6 rows the content is 970 high, if the panel is no taller; tile k = 4
        // is in column 1 of row 1, at x = 170 + 80 = 250 and y = 960 - 80 - 160 = 720.
        const float x = static_cast<float>(k % 3) * kTileColumn + h / 2;
        const float y = (contentH - 10) - h / 2 - h * static_cast<float>(k / 3);
        m_tiles[k]->setPosition({x, y});
        m_tiles[k]->m_visibleRect = m_scroll->getViewRect();
        m_scroll->addChild(m_tiles[k]);
    }
    m_scroll->setContentOffset(m_scroll->minContainerOffset());  // the first row at the top
    if (!m_preBattle) return;
    // Picks the first four unlocked tiles, whatever the number owned. The tile's flag and
    // m_chosenIds must change together, since daojuLanSort reads the flag and the battle gets the
    // list.
    for (GoodData* tile : m_tiles) {
        if (m_chosenIds.size() >= kMaxKinds) break;
        if (tile->m_isLocked) continue;
        tile->setChoseToGame();
        m_chosenIds.push_back(tile->m_id);
    }
}

void BubbleBagLayer::startTipTicker() {
    auto* clip = eng::ClippingRectNode::create(eng::Rect(0, 0, kTipWidth, 20));
    clip->setAnchorPoint({0.5f, 0.5f});
    clip->setPosition({-220, -320});
    m_mainNode->addChild(clip, 50);
    m_tipLabel = eng::BitmapLabel::create(getTipZiFromCSV(), "DescriptionZi.fnt");
    m_tipLabel->setAnchorPoint({0, 0.5f});
    m_tipLabel->setColor(shopui::kInk);
    clip->addChild(m_tipLabel);
    tipXuanhuan();
}

std::string BubbleBagLayer::getTipZiFromCSV() {
    HCSVFile tips;
    if (tips.openFile("allTips.csv") == 0 || tips.getRowNum() == 0) return "";
    // Every row can be drawn (the ticker once left the last two out).
    const int r = static_cast<int>(eng::random32() % static_cast<uint32_t>(tips.getRowNum()));
    return tips.getData(r, 0);
}

// Shows one tip and restarts itself when the move ends, so the ticker needs no timer. The label
// starts at 440, just right of the 420-wide window, and moves left by its width plus 420. The time
// stays 13 seconds, so long tips go faster: a width of 230 means 650 units, or 50 a second.
void BubbleBagLayer::tipXuanhuan() {
    if (!m_tipLabel) return;
    m_tipLabel->stopAllActions();
    m_tipLabel->setString(getTipZiFromCSV());
    m_tipLabel->setPosition({440, 10});
    const float width = m_tipLabel->getContentSize().width;
    m_tipLabel->runAction(eng::Sequence::create(eng::MoveBy::create(13.f, {-(width + kTipWidth), 0}),
                                                eng::CallFunc::create([this] { tipXuanhuan(); })));
}

// --- taps -----------------------------------------------------------------------------------------

bool BubbleBagLayer::onTouchBegan(eng::Touch* touch) {
    // While the shop covers the bag, the bag is hidden but still in the scene; refusing the touch
    // lets other layers have it.
    if (!isVisibleInTree()) return false;
    m_touchStart = touch->getLocation();
    return true;
}

void BubbleBagLayer::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 end = touch->getLocation();
    // A longer move is a scroll, not a tap. The view test is needed because a tile scrolled out of
    // the panel still has a rectangle that could contain the point.
    if (end.distance(m_touchStart) > kTapSlop || !m_scroll || !m_scroll->getViewRect().containsPoint(end)) return;
    tap(end);
}

void BubbleBagLayer::tap(eng::Vec2 world) {
    for (GoodData* tile : m_tiles) {
        if (!tile->worldRect().containsPoint(world)) continue;
        if (m_preBattle) callToGameVec(tile);
        else if (tile->m_id >= 16) useHPdaoju(tile);
        else callToNewShop(tile);
        return;
    }
}

GoodData* BubbleBagLayer::tileOf(int id) const {
    for (GoodData* t : m_tiles)
        if (t->m_id == id) return t;
    return nullptr;
}

std::string BubbleBagLayer::lockMessage(int id) {
    switch (id) {
        case 5:
        case 6: return "点击“升级”图标，解锁机\n械大炮，即可使用此道具啦。";
        case 7:
        case 8:
        case 9:
        case 10: return "点击“升级”图标，解锁小\n黄猫，即可使用此道具啦。";
        case 11: return "点击“升级”图标，解锁生\n物大炮，即可使用此道具啦。";
        case 12: return "点击“升级”图标，解锁法\n拉利跑车，即可使用此道具啦。";
        case 14: return "点击“升级”图标，解锁老\n爷车，即可使用此道具啦。";
        default: return "";
    }
}

void BubbleBagLayer::gotoUnlock(int id) { shoplinks::showOneButtonDialog(this, lockMessage(id)); }

void BubbleBagLayer::callToGameVec(GoodData* tile) {
    if (tile->m_isLocked) {
        gotoUnlock(tile->m_id);
        return;
    }
    const int id = tile->m_id;
    // Dropping is handled before the limits, so a full loadout can still be changed. The same
    // setChoseToGame call serves both ways, flipping the tile's state.
    if (tile->m_chosen) {
        tile->setChoseToGame();
        m_chosenIds.erase(std::remove(m_chosenIds.begin(), m_chosenIds.end(), id), m_chosenIds.end());
        return;
    }
    const int mode = playMode();
    if (m_chosenIds.size() >= kMaxKinds) {
        shoplinks::showOneButtonDialog(this, "每次游戏最多带入4种道具");
    } else if (mode == MainGameLayer::kModeCounter && (id == 11 || id == 13 || id == 14)) {
        shoplinks::showOneButtonDialog(this, "反击模式下，无法使用此道具");
    } else if (mode == MainGameLayer::kModeEndless && id == 9) {
        shoplinks::showOneButtonDialog(this, "无尽模式下，无法使用此道具");
    } else {
        tile->setChoseToGame();
        m_chosenIds.push_back(id);
        if (tile->getBagNum() < 1)
            shoplinks::showTwoButtonDialog(this, "道具不足，现在购买？", [this] { gotoShopBuyDaoju(); });
    }
}

void BubbleBagLayer::useHPdaoju(GoodData* tile) {
    UserInfo* user = UserInfo::shardUserInfo();
    const int amount = GoodData::staminaOf(tile->m_id);
    if (tile->getBagNum() < 1) {
        shopui::playEffect("button.mp3");
        shoplinks::showTwoButtonDialog(this, "没有道具了，是否去商店购买？", [this] { gotoShopBuyDaoju(); });
        return;
    }
    // A bottle is refused whole, not cut to fit. With a cap of 120, a bottle of 30 is turned away
    // at 100 but accepted at 90, which lands exactly on the cap.
    if (user->getGameHp() + amount > UserInfo::kMaxGameHp) {
        shopui::playEffect("button.mp3");
        shoplinks::showOneButtonDialog(this, "最大血量为120,不能再\n添加了！");
        return;
    }
    {
        UserInfo::WriteBatch batch;  // the bottle and its stamina are one change
        if (!user->addGoodData(tile->m_id, -1)) return;
        user->addGameHp(amount);
    }
    shopui::playEffect("use_hp.mp3");
    tile->refreshBagCount();
    shoplinks::sendSpendReport(8, "UseItem", GoodData::useCode(tile->m_id), "1", "");
    eng::Sprite* flyer = shopui::frameSprite("tili.png");
    flyer->setPosition(convertToNodeSpace(tile->getWorldPosition()));
    addChild(flyer, 2);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // The profile already holds the new stamina; HP_CHANGE is posted only after the icon has grown
    // and flown, 0.3 + 0.8 = 1.1 seconds later.
    flyer->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.3f, 1.5f),
        eng::Spawn::create(eng::MoveTo::create(0.8f, {64, win.height - 80}), eng::ScaleTo::create(0.8f, 0.1f)),
        eng::CallFunc::create([this] { addHp(); }), eng::RemoveSelf::create()));
}

void BubbleBagLayer::callToNewShop(GoodData* tile) {
    shopui::playEffect("button.mp3");
    if (tile->m_isLocked) {
        gotoUnlock(tile->m_id);
        return;
    }
    shoplinks::showTwoButtonDialog(this, "是否去商店购买更多？", [this] { gotoShopBuyDaoju(); });
}

void BubbleBagLayer::gotoShopBuyDaoju() {
    shopui::playEffect("button.mp3");
    shopBtnCall(2);
}

void BubbleBagLayer::allBagRefrush() {
    for (GoodData* t : m_tiles) t->refreshBagCount();
}

void BubbleBagLayer::addHp() { eng::NotificationCenter::getInstance()->postNotification("HP_CHANGE"); }

// --- buttons --------------------------------------------------------------------------------------

void BubbleBagLayer::shopBtnCall(int tab) {
    if (m_starting) return;
    shopui::playEffect("button.mp3");
    // Opened from the shop, the bag shows that hidden shop again and goes away instead of building
    // a second one.
    if (m_enterLayer == 15) {
        if (eng::Node* shop = shopui::sceneChild(15)) shop->setVisible(true);
        removeFromParent();
        return;
    }
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Created before the bag is hidden, so a failure leaves the bag on screen. The bag is only
    // hidden, not removed, and its tag is passed on as the shop's enter layer.
    BubbleNewShopLayer* shop = scene ? BubbleNewShopLayer::createBubbleNewShopLayer() : nullptr;
    if (!shop) return;
    shop->setEnterLayer(kTag);
    shop->setEnterMenu(tab);
    setVisible(false);
    scene->addChild(shop, 0, BubbleNewShopLayer::kTag);
}

void BubbleBagLayer::setMenuCall() {
    if (m_starting) return;
    shopui::playEffect("button.mp3");
    eng::log("bag: settings (enter layer 16)");
}

void BubbleBagLayer::keyBackClicked() {
    // A bag hidden behind the shop stays in the scene, so it must ignore the key, as it does while
    // m_libaoPopOpen is set.
    if (isVisibleInTree() && !UserInfo::shardUserInfo()->m_libaoPopOpen) backBtnCall();
}

void BubbleBagLayer::backBtnCall() {
    if (m_starting) return;
    shopui::playEffect("button.mp3");
    const int enter = m_enterLayer == -1 ? 2 : m_enterLayer;
    if (eng::Node* opener = shopui::sceneChild(enter)) {
        opener->setVisible(false);  // showEnterLayer shows a hidden opener and pops the menu's panel
        shopui::showEnterLayer(enter);
    }
    removeFromParent();
}

// --- the start ------------------------------------------------------------------------------------

void BubbleBagLayer::startMenuCall() {
    UserInfo* user = UserInfo::shardUserInfo();
    // Moves the save stage from 3 to 4 on the first press, so the report is not sent again, even
    // if the stamina check below then stops the start.
    if (user->getSaveStage() == 3) {
        shoplinks::sendSpendReport(13, "首次进入战斗", "", "", "");
        user->setSaveStage(4);
    }
    if (user->getGameHp() < kStartStamina) {
        shoplinks::openNoStaminaDialog(kTag);
        setVisible(false);
        return;
    }
    // The stamina is taken before the animations run, so a second press during them must not
    // charge again.
    if (m_starting) return;
    m_starting = true;
    // Free are the first three levels of story mode, and only while the level is the player's
    // newest: at game level 3, level 3 costs nothing, but a replay of level 2 costs 5.
    const bool freeStart =
        playMode() == MainGameLayer::kModeStory && user->m_curLevel == user->getGameLevel() && user->m_curLevel <= 3;
    m_staminaSpent = freeStart ? 0 : kStartStamina;
    if (m_staminaSpent > 0) user->addGameHp(-m_staminaSpent);
    addHp();
    shopui::playEffect("start_HPmove.mp3");
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const eng::Vec2 from{64, win.height - 80}, to{win.width / 2, win.height / 2};
    eng::Sprite* flyer = shopui::frameSprite("tili.png");
    flyer->setPosition(from);
    addChild(flyer, 2);
    // A constant speed of 500 units a second on any screen size: 600 units take 1.2 seconds. The
    // callback leads on to addHpAni, whose end callback calls gotoGame.
    flyer->runAction(eng::Sequence::create(eng::MoveTo::create(from.distance(to) / 500.f, to),
                                           eng::CallFunc::create([this] { addHpAni(); }), eng::RemoveSelf::create()));
}

void BubbleBagLayer::addHpAni() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xiaohaotili", BubbleAnimations::kOnceThenEnd);
    ani->setPosition({win.width / 2, win.height / 2});
    // The animation is the bag's child: a plain pointer keeps no cycle.
    ani->setCallBack(nullptr, [this](eng::Node*) { gotoGame(); });
    addChild(ani, 2);
}

// Fills m_restIds with what was left out of the loadout but could be used in this mode: not
// chosen, not locked and not barred by the mode. It rebuilds the list from nothing, so it must run
// before daojuMoRen takes ids out of it.
void BubbleBagLayer::daojuLanSort() {
    const int mode = playMode();
    std::vector<GoodData*> rest;
    for (GoodData* t : m_tiles) {
        const int id = t->m_id;
        if (t->m_chosen || t->m_isLocked) continue;
        if (mode == MainGameLayer::kModeCounter && (id == 11 || id == 13 || id == 14)) continue;
        if (mode != MainGameLayer::kModeCounter && id == 9) continue;
        t->getBagNum();
        rest.push_back(t);
    }
    // Highest count first; equal counts keep the catalogue order.
    std::stable_sort(rest.begin(), rest.end(), [](GoodData* a, GoodData* b) { return a->m_bagNum > b->m_bagNum; });
    m_restIds.clear();
    for (GoodData* t : rest) m_restIds.push_back(t->m_id);
}

// Fills the free places up to four with basic items, counting up from 1. Basics already chosen are
// taken out first, so that none is added twice: {6, 2} becomes {6}, three places are free, and the
// result is {6, 1, 2, 3}. Those ids also leave m_restIds, so no item ends up in both lists. An
// empty choice gives 1, 2, 3, 4.
void BubbleBagLayer::daojuMoRen() {
    if (m_chosenIds.size() >= kMaxKinds) return;
    auto basic = [](int id) { return id >= 1 && id <= 4; };
    m_chosenIds.erase(std::remove_if(m_chosenIds.begin(), m_chosenIds.end(), basic), m_chosenIds.end());
    const int fill = kMaxKinds - static_cast<int>(m_chosenIds.size());
    for (int id = 1; id <= fill; ++id) {
        m_chosenIds.push_back(id);
        m_restIds.erase(std::remove(m_restIds.begin(), m_restIds.end(), id), m_restIds.end());
    }
}

void BubbleBagLayer::gotoGame() {
    daojuLanSort();
    daojuMoRen();
    UserInfo* user = UserInfo::shardUserInfo();
    user->m_battleItems = m_chosenIds;
    user->m_battleItems2 = m_restIds;
    BattleStart start;
    start.level = std::max(1, user->m_curLevel);
    start.mode = playMode();
    MainGameLayer* battle = nullptr;
    eng::Scene* scene = createBattleScene(start, &battle);
    if (!scene) {
        // The stamina bought a battle that cannot be built: give it back and stay here.
        eng::logError("bag: the battle could not be built; stamina returned");
        if (m_staminaSpent > 0) user->addGameHp(m_staminaSpent);
        // Both are reset so that the amount is not returned twice and the buttons work again.
        m_staminaSpent = 0;
        m_starting = false;
        return;
    }
    battle->setTag(start.mode);
    eng::Director::getInstance()->replaceScene(scene);
}
