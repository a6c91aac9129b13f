// The item bar of the battle and what it offers when an item is missing: the purchase dialogs, the
// shop, and the analytics of an item used.
#include "battle/BoardBubbles.h"
#include "battle/MainGameLayer.h"
#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/DigitLabel.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/LabelText.h"
#include "engine/ui/ScrollView.h"
#include "profile/MyTool.h"
#include "profile/UserInfo.h"
#include <algorithm>

void MainGameLayer::buildItemBar() {
    if (!m_skillNode || m_itemBar) return;
    eng::Sprite* bar = eng::Sprite::create("daojulan.png");
    if (!bar) return;
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition({513, 100});
    m_skillNode->addChild(bar, 10, kTagItemBar);
    m_itemBar = bar;
    auto* container = eng::Node::create();
    container->setContentSize({static_cast<float>(m_itemIds.size() * 90), 60});
    for (std::size_t i = 0; i < m_itemIds.size(); ++i) {
        auto* cell = eng::Node::create();
        cell->setContentSize({65, 65});
        cell->setPosition({5 + 75.f * i, 0});
        container->addChild(cell, 0, 3000 + m_itemIds[i]);
    }
    auto* scroll = eng::ScrollView::create({410, 60}, container);
    scroll->setDirection(eng::ScrollDirection::Horizontal);
    scroll->setPosition({50, 0});
    scroll->setTouchPriority(-1);
    bar->addChild(scroll, 0, kTagItemScroll);
    m_itemScroll = scroll;
    m_itemContainer = container;
}

void MainGameLayer::offerItemPurchase(int goodsId) {
    // The purchase dialogs of the shop come here; until then the battle stays as it is.
    m_pendingGoods = goodsId;
    eng::log("item %d: none in the bag", goodsId);
}

void MainGameLayer::buyOver() {
    resumeAll();
    skillRefresh();
}

void MainGameLayer::goShop() { pauseAll(); }

void MainGameLayer::goBuyGold() {
    if (m_pendingGoods > 0 && UserInfo::shardUserInfo()->getGoodNumByID(m_pendingGoods) > 0) buyOver();
    else goBuyDaoju();
}

void MainGameLayer::goBuyDaoju() { buyOver(); }
void MainGameLayer::reportItemUse(int goodsId, const char* code) { BIinfo(goodsId, code); }

void MainGameLayer::BIinfo(int goodsId, const char* code) {
    if (goodsId == 7) return;  // coins are not reported
    MyTool::sendDataToBI(8, "UseItem", MyTool::getIdentifier(), code, "1", "");
    MyTool::userUse(code);
}
