/*
 * Holds the catalogue of goods and currency packs and builds the tiles that show them. A tile is
 * created empty, then one init call copies its catalogue row into the members and adds the
 * pictures and labels. Goods tiles come in two forms, shop and bag, chosen by m_inBag before
 * building. Later calls only change the finished tile: its count, colour, lock, discount badge or
 * check mark. Owned amounts live in the profile; m_bagNum is a copy that has to be read again
 * after a change.
 */
#include "shop/GoodData.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/DigitLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/CUpdateTools.h"
#include "shop/ShopUi.h"
#include "common/BubbleAnimations.h"

namespace {

// goodsInfo finds a row by position, so rows must stay in id order without gaps. The first row,
// for example, sells 3 pieces for 3600.
constexpr GoodsInfo kGoods[GoodData::kGoodsCount] = {
    {1, "磁力泡泡", "no_magnetic.png", 3, 3600, false, true, "SD2003",
     "可以消除泡泡阵列中相同类型的泡泡，可以在众多阻碍间获得战果."},
    {2, "炸弹泡泡", "no_bomb.png", 3, 3000, false, true, "SD2001",
     "野蛮的在泡泡阵列中不分图案的炸开一个缺口。嗯虽然野蛮但是很有效！"},
    {3, "横消泡泡", "no_lineclear.png", 3, 4500, false, true, "SD2002",
     "如同激光一样横向切割泡泡阵列，它范围以下的泡泡将全部击落。"},
    {4, "万能泡泡", "no_colorchange.png", 5, 1500, false, true, "SD2004",
     "沾到任何颜色泡泡都可以击落它们的万能宝物，好好利用可以发挥非常棒的效果"},
    {5, "钢球泡泡", "no_gangqiu.png", 3, 4500, false, true, "SD2006",
     "可以任意的击穿任何阵列，任何障碍物都无法阻挡它。是攻坚的好武器"},
    {6, "彩虹泡泡", "no_rainbow.png", 3, 4500, false, true, "SD2005",
     "可以让已经出现的泡泡阵列一下子变成同一个图案颜色！这太残暴了！"},
    {7, "金币泡泡", "no_gold.png", 10, 30, false, false, "",
     "发射此泡泡到阵列中可以将周围的泡泡转化成金币泡泡并获得，这是赚钱的好办法。"},
    {8, "加血泡泡", "no_blood.png", 3, 3600, false, true, "SD2007",
     "发射此泡泡到阵列中可以将周围的泡泡转化成加血泡泡并给机车补充生命值，想活下去可要好好利用"},
    {9, "加油泡泡", "no_youliao.png", 3, 3600, false, true, "SD2008",
     "发射此泡泡到阵列中可以将周围的泡泡转化成油料泡泡并给机车补充燃料，只在“全面反击”关卡中出现"},
    {10, "氢气泡泡", "no_nitrogen.png", 3, 3000, false, true, "SD2009",
     "使用此泡泡把阵列向上推一行，阵列压力很大的时候使用非常有效。"},
    {11, "手雷泡泡", "bullet_bombblt.png", 1, 3000, false, true, "SD2011",
     "击落它可以从机车中扔出手雷消灭屏幕中的全部僵尸。"},
    {12, "加速泡泡", "bullet_nitrogenblt.png", 1, 3600, false, true, "SD2012",
     "使用此泡泡即可给机车安装氮气加速装置，快速和僵尸拉开距离，把它们甩的远远的。"},
    {13, "扳手泡泡", "bullet_banzi.png", 1, 3000, false, true, "SD2013",
     "使用此泡泡机车会出现一个扳手的机械手臂，它可以不停的攻击范围内的僵尸，被僵尸围攻的时候这个道具非常有效。"},
    {14, "拳套泡泡", "bullet_quanji.png", 1, 3000, false, true, "SD2014",
     "使用此泡泡机车会出现一个弹簧拳套，它可以把机车后面的僵尸全部推到很远的地方，被僵尸围攻的时候使用非常有效。"},
    {15, "急救箱", "jijiuxiang_s.png", 1, 50, false, false, "",
     "想在僵尸攻击下继续活命吗？带上它吧。没错它可以让你满血复活继续攻关！"},
    {16, "体力5", "power_+5.png", 3, 18, true, true, "SD2015",
     "看起来像是某种奇怪清洁剂的液体，却有着非凡的体力补充功效。每次使用它会获得5点体力。"},
    {17, "体力30", "power_+30.png", 1, 30, true, true, "SD2017",
     "这瓶红色的奇怪液体，根本就是上天赐予的礼物。每次使用它会获得30点体力。"},
    {18, "体力1", "power_+1.png", 5, 6, true, true, "SD2016",
     "额~！这难道是那个奇怪清洁剂的便携版？只是这个小瓶子每次加1点体力。"},
};

// Also looked up by position. After the icon come the price in yuan, the amount and the bonus:
// pack 5 costs 30 and gives 30000 plus 15000. The last column must be an empty string, not null,
// when there is no badge, because initGoldGood reads its first character.
constexpr PackInfo kPacks[GoodData::kPackCount] = {
    {1, "小堆金币", "cold_1.png", 2, 2000, 0, ""},
    {2, "小袋金币", "cold_2.png", 6, 6000, 600, ""},
    {3, "中袋金币", "cold_3.png", 10, 10000, 2000, ""},
    {4, "大袋金币", "cold_3.png", 20, 20000, 7000, ""},
    {5, "一箱金币", "cold_4.png", 30, 30000, 15000, "remai.png"},
    {6, "小堆钻石", "zuanshi_01.png", 4, 40, 0, ""},
    {7, "小袋钻石", "zuanshi_02.png", 6, 60, 6, ""},
    {8, "中袋钻石", "zuanshi_03.png", 10, 100, 20, ""},
    {9, "大袋钻石", "zuanshi_04.png", 20, 200, 70, ""},
    {10, "一箱钻石", "zuanshi_05.png", 30, 300, 150, "shihui.png"},
};

// The atlas is counted from the character in first. In ASCII ':' ';' and '<' follow '9', so with
// '0' as first they select the cells after the ten digits, and the labels below use them as
// symbols.
eng::DigitLabel* digits(const std::string& text, const char* atlas, int w, int h, char first) {
    return eng::DigitLabel::create(text, atlas, w, h, first);
}

}  // namespace

// Ids start at 1, so id 18 reads row 17; an id outside the table gives null, which callers have to
// check.
const GoodsInfo* GoodData::goodsInfo(int id) { return id >= 1 && id <= kGoodsCount ? &kGoods[id - 1] : nullptr; }

const PackInfo* GoodData::packInfo(int pack) { return pack >= 1 && pack <= kPackCount ? &kPacks[pack - 1] : nullptr; }

// The codes follow the catalogue's own report codes, not the id order: 17 pairs with SD2017 and 18
// with SD2016. Goods without a use code give an empty string.
const char* GoodData::useCode(int id) {
    switch (id) {
        case 16: return "SY3015";
        case 17: return "SY3017";
        case 18: return "SY3016";
        default: return "";
    }
}

// These amounts repeat what the catalogue descriptions promise, so change both together. Goods
// that give no stamina return 0.
int GoodData::staminaOf(int id) { return id == 16 ? 5 : id == 17 ? 30 : id == 18 ? 1 : 0; }

GoodData* GoodData::create() {
    auto* g = new GoodData();
    g->init();
    g->autorelease();
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // The window rectangle is kept so that addDaoJuInfo can tell whether the tile is on screen.
    g->m_visibleRect = eng::Rect(0, 0, win.width, win.height);
    return g;
}

bool GoodData::getDaojuByType(int id) {
    const GoodsInfo* info = goodsInfo(id);
    if (!info) {
        // An unknown id leaves the members as they were, and the init calls pass the false on
        // before adding any child.
        eng::logError("goods id %d is not in the catalogue", id);
        return false;
    }
    m_id = id;
    m_name = info->name;
    m_icon = info->icon;
    m_desc = info->desc;
    m_quantity = info->perPurchase;
    m_price = info->price;
    // Must follow the assignment of m_id, which is the key for the profile lookup.
    getBagNum();
    return true;
}

bool GoodData::getGoldById(int pack) {
    const PackInfo* info = packInfo(pack);
    if (!info) {
        eng::logError("pack %d is not in the catalogue", pack);
        return false;
    }
    // For a pack m_id is the pack number, not a goods id, so the bag functions are meant for goods
    // tiles only: pack 3 would look up goods 3.
    m_id = pack;
    m_name = info->name;
    m_icon = info->icon;
    m_price = info->yuan;
    m_quantity = info->amount;
    m_bonus = info->bonus;
    return true;
}

bool GoodData::initDaojuGood(int id) { return buildGoodsTile(id); }

bool GoodData::initMyBagGood(int id) {
    // Set before building, because buildGoodsTile reads it to choose between the owned count and
    // the quantity with its price.
    m_inBag = true;
    return buildGoodsTile(id);
}

bool GoodData::buildGoodsTile(int id) {
    if (!getDaojuByType(id)) return false;
    m_bg = shopui::frameSprite("yixuan.png", "newShopUI.plist");
    m_bg->setPosition({0, 0});
    addChild(m_bg);
    eng::Sprite* pic = shopui::frameSprite(m_icon, "allBubbles01.plist");
    pic->setPosition({0, 10});
    addChild(pic, 1);
    auto* name = eng::BitmapLabel::create(m_name, "DescriptionZi.fnt");
    name->setColor(shopui::kInk);
    name->setPosition({0, 70});
    addChild(name, 1);
    auto* info = shopui::button("info.png", {41, 41}, -129, [this] { addDaoJuInfo(); });
    info->setPosition({62, -64});
    addChild(info, 2);
    // A bag tile shows what the player owns, in the place where a shop tile has its price, and
    // gets no price label.
    if (m_inBag) {
        auto* count = digits(eng::format(":%d", m_bagNum), "shuliang_shuzi.png", 20, 23, '0');
        count->setAnchorPoint({0.5f, 0.5f});
        count->setPosition({0, -52});
        addChild(count, 1);
        m_countLabel = count;
    } else {
        auto* qty = digits(eng::format(":%d", m_quantity), "shuliang_shuzi.png", 20, 23, '0');
        qty->setAnchorPoint({0.5f, 0.5f});
        qty->setPosition(pic->getPosition() + eng::Vec2{-40, -20});
        addChild(qty, 1);
        m_countLabel = qty;
        // Ids from 16 up are the stamina goods, priced in diamonds. Id 16 thus shows 3 pieces for
        // 18 with the diamond icon, while id 1 shows 3600 with the coin icon.
        const bool zuan = id >= 16;
        eng::Sprite* cur = shopui::frameSprite(zuan ? "zuanshi_1.png" : "xiaojinbi.png");
        if (zuan) cur->setScale(0.5f);
        cur->setPosition({-45, -52});
        addChild(cur, 0, 1);
        auto* price = digits(eng::format("%d", m_price), "yuanjia_shuzi.png", 13, 18, '0');
        price->setAnchorPoint({0.5f, 0.5f});
        price->setPosition(cur->getPosition() + eng::Vec2{60, 2});
        addChild(price, 1, 2);
        m_priceLabel = price;
    }
    // Remembered so that removeBagNumNull can undo the red of an empty count; it needs the count
    // label to exist already.
    m_labelColour = m_countLabel->getColor();
    return true;
}

bool GoodData::initGoldGood(int pack) {
    if (!getGoldById(pack)) return false;
    m_bg = shopui::frameSprite("yixuan.png", "newShopUI.plist");
    addChild(m_bg);
    const float h = m_bg->getContentSize().height;
    eng::Sprite* pic = shopui::frameSprite(m_icon, "newShopUI.plist");
    pic->setScale(0.8f);
    pic->setPosition({0, 5});
    addChild(pic, 1);
    auto* name = eng::BitmapLabel::create(m_name, "DescriptionZi.fnt");
    name->setColor(shopui::kInk);
    // Heights are measured from the tile's centre: with a background 200 high the name sits at 80
    // and the price at -70.
    name->setPosition({0, h / 2 - 20});
    addChild(name, 1);
    auto* amount = digits(eng::format("%d", m_quantity), "shuliang_shuzi.png", 20, 23, '0');
    amount->setAnchorPoint({0.5f, 0.5f});
    amount->setScale(0.8f);
    amount->setPosition(pic->getPosition() + eng::Vec2{0, -30});
    addChild(amount, 2);
    m_countLabel = amount;
    if (m_bonus > 0) {
        eng::Sprite* give = shopui::frameSprite("give.png");
        give->setAnchorPoint({0, 0.5f});
        give->setScale(0.8f);
        give->setPosition(pic->getPosition() + eng::Vec2{-75, 20});
        addChild(give, 2);
        auto* bonus = digits(eng::format("%d", m_bonus), "shuliang_shuzi.png", 20, 23, '0');
        bonus->setScale(0.8f);
        bonus->setPosition(pic->getPosition() + eng::Vec2{-65, 5});
        addChild(bonus, 2);
    }
    const PackInfo* info = packInfo(pack);
    // The lookup can't be null here, since getGoldById has already accepted the same pack.
    if (*info->badge) {
        eng::Sprite* badge = shopui::frameSprite(info->badge);
        badge->setPosition({50, 0});
        addChild(badge, 3);
    }
    // The cast gives both branches one common type. A price of 6 is written as ";6<", the digits
    // framed by two symbol cells of the atlas.
    eng::Node* price = m_price < 1 ? static_cast<eng::Node*>(shopui::frameSprite("free.png"))
                                   : digits(eng::format(";%d<", m_price), "shuliang_shuzi.png", 20, 23, '0');
    price->setAnchorPoint({0.5f, 0.5f});
    price->setPosition({0, 30 - h / 2});
    addChild(price, 2);
    m_priceLabel = price;
    m_labelColour = m_countLabel->getColor();
    return true;
}

int GoodData::getBagNum() {
    m_bagNum = UserInfo::shardUserInfo()->getGoodNumByID(m_id);
    return m_bagNum;
}

bool GoodData::addBagNum(int n) {
    UserInfo* user = UserInfo::shardUserInfo();
    // Additions and removals take different profile calls; zero goes the same way as a removal.
    // The count is read back whatever the result, but the label changes only through
    // refreshBagCount.
    const bool ok = n > 0 ? user->creditGoods(m_id, n) : user->addGoodData(m_id, n);
    getBagNum();
    return ok;
}

void GoodData::refreshBagCount() {
    getBagNum();
    // Only a bag tile is redrawn, because on a shop tile the same label shows the quantity per
    // purchase. There just m_bagNum is updated.
    if (auto* label = dynamic_cast<eng::DigitLabel*>(m_countLabel); label && m_inBag)
        label->setString(eng::format(":%d", m_bagNum));
    if (m_inBag) {
        // Zero turns the count red, and one or more brings the saved colour back, so the call can
        // be repeated after each change.
        if (m_bagNum < 1) runBagNumNull();
        else removeBagNumNull();
    }
}

void GoodData::setLocked() {
    // Only marks and decorates the tile; setChoseToGame does not look at this flag.
    m_isLocked = true;
    eng::Sprite* lock = shopui::frameSprite("lock_up.png", "myCat.plist");
    lock->setPosition({-25, -10});
    addChild(lock, 3);
}

void GoodData::setZhekou(float rate, int, int) {
    m_hasDiscount = true;
    // The fraction is cut off to pick the picture, so 7.5 uses sale7.png. The price label and
    // m_price stay as they are, and the two int arguments are ignored.
    eng::Sprite* badge = shopui::frameSprite(eng::format("sale%d.png", static_cast<int>(rate)), "newShopUI.plist");
    badge->setPosition({50, 0});
    addChild(badge, 0, 4);
}

void GoodData::addDaojuAni() {
    auto* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shanxing", BubbleAnimations::kLoop);
    ani->setPosition({0, 0});
    addChild(ani, 2);
}

void GoodData::runBagNumNull() {
    if (m_countLabel) m_countLabel->setColor({255, 0, 0});
}

void GoodData::removeBagNumNull() {
    if (m_countLabel) m_countLabel->setColor(m_labelColour);
}

void GoodData::setChoseToGame() {
    // Each call flips the choice. The check mark is created the first time it is needed and
    // afterwards only shown or hidden, so repeated taps don't pile up sprites.
    m_chosen = !m_chosen;
    eng::Node* check = getChildByTag(kTagCheck);
    if (m_chosen && !check && m_bg) {
        const eng::Size s = m_bg->getContentSize();
        check = shopui::frameSprite("xuanze.png", "newShopUI.plist");
        // Offsets run from the background's position towards its lower right: a 160 by 180 tile
        // puts the mark at +60, -65.
        check->setPosition(m_bg->getPosition() + eng::Vec2{s.width / 2 - 20, 25 - s.height / 2});
        addChild(check, 1, kTagCheck);
    }
    if (check) check->setVisible(m_chosen);
}

eng::Rect GoodData::worldRect() const {
    if (!m_bg) return {};
    const eng::Size s = m_bg->getContentSize();
    const eng::Vec2 lo = m_bg->convertToWorldSpace({0, 0});
    const eng::Vec2 hi = m_bg->convertToWorldSpace({s.width, s.height});
    // Taking the minimum and the absolute difference keeps the size positive even when a mirrored
    // parent swaps the two corners. A tile that has not been built gives an empty rectangle.
    return eng::Rect(std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y));
}

void GoodData::addDaoJuInfo() {
    // A tile whose position lies outside the window, for instance after scrolling, doesn't open
    // its description.
    if (!m_visibleRect.containsPoint(getWorldPosition())) return;
    eng::Node* host = shopui::sceneChild(16);
    // The pad belongs to a screen, not to the tile: the child with tag 16 if it is visible,
    // otherwise 15, otherwise nothing is shown.
    if (!host || !host->isVisible()) host = shopui::sceneChild(15);
    if (!host || !host->isVisible()) return;
    // One description at a time per screen; the pad frees the tag when it hides itself.
    if (host->getChildByTag(kTagInfoPad)) return;
    CIntroducePad* pad = CIntroducePad::createWithText(m_desc, true, 320, 0);
    // The tile and the host have different parents, so the position goes through world space into
    // the host's own coordinates.
    pad->setPosition(host->convertToNodeSpace(getWorldPosition()));
    host->addChild(pad, 0, kTagInfoPad);
}
