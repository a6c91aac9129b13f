/*
 * Shows a modal, scrolling list of shop goods, each row a picture and a description taken from a
 * fixed table. The layer is data source and delegate of its own table view: for each requested
 * row, tableCellAtIndex calls getAllDaojuHelp, which leaves that row's icon name and text in two
 * members, and builds or refills a cell from them. Closing by either button or by onBack goes
 * through backBtnCall, which shows the hidden shop again before the layer removes itself.
 */
#include "shop/BubbleDaojuHelpLayer.h"

#include <algorithm>

#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "shop/BubbleNewShopLayer.h"
#include "shop/ShopUi.h"

namespace {
struct HelpRow {
    const char* icon;
    const char* text;
};
// Indexed by table row, so the order here is the order of the row indices. A new row needs kRows
// raised as well, since numberOfCellsInTableView and the clamp in getAllDaojuHelp both use it.
constexpr HelpRow kHelp[BubbleDaojuHelpLayer::kRows] = {
    {"power_+1.png", "额~！这难道是那个奇怪清洁剂的便携版？只是这个小瓶子每次加1点体力。"},
    {"power_+5.png", "看起来像是某种清洁剂，却有着非凡的体力补充功效。使用它会获得5点体力。"},
    {"power_+30.png", "这瓶红色的奇怪液体，根本就是上天赐予的礼物。每次使用它会获得30点体力。"},
    {"no_rainbow.png", "可以让已经出现的泡泡阵列一下子变成同一个图案颜色！这太残暴了！"},
    {"no_lineclear.png", "如同激光一样横向切割泡泡阵列，它范围以下的泡泡将全部击落。"},
    {"no_bomb.png", "野蛮的在泡泡阵列中不分图案的炸开一个缺口。嗯虽然野蛮但是很有效！"},
    {"no_magnetic.png", "可以消除泡泡阵列中相同类型的泡泡，可以在众多阻碍间获得战果."},
};
constexpr int kTagBack = 100, kTagIcon = 101, kTagText = 102;

// Tries the frames already loaded first and turns to the named sheet only when that gives null.
eng::Sprite* rowIcon(const std::string& name) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name);
    return s ? s : shopui::frameSprite(name, "allBubbles01.plist");
}
}  // namespace

BubbleDaojuHelpLayer* BubbleDaojuHelpLayer::create() {
    auto* l = new BubbleDaojuHelpLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool BubbleDaojuHelpLayer::init() {
    if (!ModalLayer::init()) return false;
    shopui::loadScreenSheets();
    m_winSize = eng::Director::getInstance()->getWinSize();
    eng::Sprite* bg = shopui::frameSprite("rank.png", "rank.plist");
    bg->setPosition({m_winSize.width / 2, m_winSize.height / 2});
    addChild(bg);
    const eng::Size s = bg->getContentSize();
    // Must be set before the table is created and reloaded, because the data source methods size
    // cells and text from it.
    m_cellSize = {0.8f * s.width, 0.1f * s.height};
    m_table = eng::TableView::create(this, {0.8f * s.width, 0.8f * s.height});
    m_table->setDirection(eng::ScrollDirection::Vertical);
    m_table->setDelegate(this);
    m_table->setPosition({0.1f * s.width, 0.1f * s.height});
    m_table->setTouchPriority(-130);
    bg->addChild(m_table);
    m_table->reloadData();
    auto* back = shopui::button("backMain.png", {90, 90}, -129, [this] { backBtnCall(); }, "loginUI.plist");
    back->setPosition({m_winSize.width / 10, m_winSize.height / 20});
    addChild(back, 1);
    auto* closeBtn = shopui::button("close.png", {79, 79}, -129, [this] { backBtnCall(); }, "shezhi.plist");
    closeBtn->setPosition({0.9f * s.width, 0.93f * s.height});
    bg->addChild(closeBtn, 1);
    // Shrinks the panel on screens squatter than 3:2 and caps the factor at 1 on taller ones. At
    // 640x960 l is 1, so the panel grows to 1.2 and settles at 0.95; at 768x1024 l is about 0.89,
    // giving about 1.09 and then 0.84.
    const float l = std::min(1.f, (m_winSize.height / m_winSize.width) / (960.f / 640.f));
    bg->setScale(0.3f);
    bg->runAction(eng::Sequence::create(eng::ScaleTo::create(0.17f, l + 0.2f), eng::ScaleTo::create(0.13f, l - 0.05f)));
    return true;
}

void BubbleDaojuHelpLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-128);
}

void BubbleDaojuHelpLayer::getAllDaojuHelp(int index) {
    // An index out of range falls back to the nearest row: -1 reads row 0 and 9 reads row 6.
    const HelpRow& r = kHelp[std::clamp(index, 0, kRows - 1)];
    m_iconName = r.icon;
    m_helpText = r.text;
}

// The extra tenth of the height is the gap between rows, as the background is only m_cellSize
// high.
eng::Size BubbleDaojuHelpLayer::cellSizeForTable(eng::TableView*) { return {m_cellSize.width, m_cellSize.height * 1.1f}; }

eng::Size BubbleDaojuHelpLayer::tableCellSizeForIndex(eng::TableView* t, unsigned) { return cellSizeForTable(t); }

eng::TableViewCell* BubbleDaojuHelpLayer::tableCellAtIndex(eng::TableView* table, unsigned idx) {
    getAllDaojuHelp(static_cast<int>(idx));
    const float scale = idx == 0 ? 0.7f : 0.8f;
    eng::TableViewCell* cell = table->dequeueCell();
    // A reused cell keeps its background and label. Its old icon is removed here because the code
    // after the branch adds a new one for both kinds of cell.
    if (cell) {
        cell->removeChildByTag(kTagIcon);
        if (auto* text = dynamic_cast<eng::TextLabel*>(cell->getChildByTag(kTagText))) text->setString(m_helpText);
    } else {
        cell = eng::TableViewCell::create();
        eng::NineSliceSprite* back = eng::NineSliceSprite::createWithSpriteFrameName("bagdise.png");
        if (!back) back = eng::NineSliceSprite::create("bagdise.png");
        back->setPreferredSize(m_cellSize);
        back->setAnchorPoint({0, 0});
        cell->addChild(back, 0, kTagBack);
        auto* text = eng::TextLabel::create(m_helpText, "", 22, {0.8f * m_cellSize.width, m_cellSize.height},
                                            eng::TextHAlign::Left, eng::TextVAlign::Center);
        text->setColor({255, 0, 0});
        text->setAnchorPoint({0, 0.5f});
        text->setPosition(eng::Vec2{45, 35} + eng::Vec2{50, 5});
        cell->addChild(text, 1, kTagText);
    }
    eng::Sprite* icon = rowIcon(m_iconName);
    icon->setPosition({45, 35});
    icon->setScale(scale);
    cell->addChild(icon, 1, kTagIcon);
    return cell;
}

void BubbleDaojuHelpLayer::backBtnCall() {
    // Two buttons and onBack lead here, so the flag keeps a second press from running the closing
    // steps again.
    if (m_closing) return;
    m_closing = true;
    shopui::playEffect("button.mp3");
    if (auto* shop = dynamic_cast<BubbleNewShopLayer*>(shopui::sceneChild(BubbleNewShopLayer::kTag))) {
        shop->setVisible(true);
        shop->helpClosed();
    }
    removeFromParent();
}
