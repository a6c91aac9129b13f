/*
 * Runs the upgrade tracks shared by the screens derived from UpgradeScreen. A subclass calls
 * setUpTracks first, which sizes the per-track vectors; layout nodes are then bound to their slots
 * by name, and reloadLevels and drawAllTracks bring the stored levels on screen. Payments read a
 * price cell, debit and store the level through payForUpgrade, and only then change m_levels and
 * the bars. A shortfall sets m_buyGood and calls goShop, which shows the recommended pack and
 * afterwards the purchase dialog.
 */
#include "shop/UpgradeScreen.h"

#include <cmath>
#include <cstdlib>

#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "profile/UserInfo.h"
#include "shop/NewBuyLayer.h"
#include "shop/ShopUi.h"
#include "shop/Spending.h"
#include "shop/TuiJianLibaoLayer.h"

namespace {
constexpr int kRowLabel = 10, kRowFull = 11;
constexpr int kTagDim = 114, kTagCentre = 110, kTagShengji2 = 111, kTagShengji01 = 112, kTagIcon = 113;

// Accepts either label class; null or another node type is silently ignored.
void setLabelText(eng::Node* label, const std::string& text) {
    if (auto* b = dynamic_cast<eng::BitmapLabel*>(label)) b->setString(text);
    else if (auto* t = dynamic_cast<eng::TextLabel*>(label)) t->setString(text);
}
}  // namespace

// Every vector gets one slot per track, so a track index is valid in each of them. Node slots stay
// null until bindTrackMember fills them, which is why the drawing code tests them.
void UpgradeScreen::setUpTracks(const std::vector<UpgradeTrack>& tracks, const char* priceTable) {
    m_tracks = tracks;
    const std::size_t n = tracks.size();
    m_bars.assign(n, nullptr);
    m_labels.assign(n, nullptr);
    m_upButtons.assign(n, nullptr);
    m_fullButtons.assign(n, nullptr);
    m_levels.assign(n, 0);
    m_prices.openFile(priceTable);
}

int UpgradeScreen::trackOfKey(const std::string& name, const char* prefix, const char* suffix) const {
    // The whole name has to match: for a key "abc", "jindutiao_abc" finds the track but
    // "jindutiao_abcd" does not.
    for (std::size_t t = 0; t < m_tracks.size(); ++t)
        if (name == std::string(prefix) + m_tracks[t].key + suffix) return static_cast<int>(t);
    return -1;
}

bool UpgradeScreen::bindTrackMember(const std::string& name, eng::Node* node) {
    struct Kind {
        const char* prefix;
        const char* suffix;
        // A reference to the member vector, so storing through a Kind writes straight into the
        // screen's own slots.
        std::vector<eng::Node*>& slots;
    };
    Kind kinds[] = {{"jindutiao_", "", m_bars}, {"", "Label", m_labels}, {"updateBtn_", "", m_upButtons},
                    {"fullBtn_", "", m_fullButtons}};
    for (Kind& k : kinds) {
        const int t = trackOfKey(name, k.prefix, k.suffix);
        if (t < 0) continue;
        k.slots[static_cast<std::size_t>(t)] = node;
        return true;
    }
    return false;
}

void UpgradeScreen::reloadLevels() {
    // The clamp keeps a stored value outside 0 to 9 from selecting a wrong price row or bar
    // segment.
    for (std::size_t t = 0; t < m_levels.size(); ++t) m_levels[t] = std::clamp(storedLevel(static_cast<int>(t)), 0, kMaxLevel);
}

bool UpgradeScreen::cellPrice(int row, int t, double& price) const {
    // Column 0 is not a price, so track 0 reads column 1.
    const char* cell = m_prices.getData(row, t + 1);
    char* end = nullptr;
    const double v = std::strtod(cell, &end);
    // The whole cell must be one finite, non-negative number: "300" passes, while an empty cell,
    // "300x", "nan" and "-5" are refused. price is left untouched on refusal.
    if (!*cell || *end || !std::isfinite(v) || v < 0) {
        eng::logError("upgrade prices: cell (%d, %d) holds \"%s\"; the upgrade is refused", row, t + 1, cell);
        return false;
    }
    price = v;
    return true;
}

// Row level + 1 prices the next step: level 0 reads row 1 and level 8 reads row 9. Level 9 would
// land on the label row 10, so the callers here test for the top level first.
bool UpgradeScreen::coinPrice(int t, double& price) const { return cellPrice(level(t) + 1, t, price); }

// The full upgrade has one row for the track, so its price is the same from whatever level it is
// bought.
bool UpgradeScreen::fullPrice(int t, double& price) const { return cellPrice(kRowFull, t, price); }

std::string UpgradeScreen::priceText(int t) const { return m_prices.getData(std::min(level(t), kMaxLevel) + 1, t + 1); }

void UpgradeScreen::drawTrack(int t) {
    const int lv = level(t);
    if (eng::Node* bar = m_bars[static_cast<std::size_t>(t)]) {
        const auto& segs = bar->getChildren();
        for (int i = 0; i < 9 && i < static_cast<int>(segs.size()); ++i) {
            auto* seg = dynamic_cast<eng::Sprite*>(segs[static_cast<std::size_t>(i)]);
            if (!seg) continue;
            // At level 3, segments 0 to 2 are filled and segment 3 flashes. Segments above that
            // keep their current frame, so this drawing suits levels that rise and does not clear
            // a bar whose level fell.
            if (i < lv) seg->setSpriteFrame(std::string("jindutiao.png"));
            else if (i == lv) seg->setSpriteFrame(std::string("jindutiao_flash.png"));
        }
    }
    if (eng::Node* label = m_labels[static_cast<std::size_t>(t)]) {
        // Row 10 is the text of a full track; a coin price shows without decimals.
        const std::string cell = priceText(t);
        char* end = nullptr;
        const double v = std::strtod(cell.c_str(), &end);
        // A cell that parses completely is shown as a rounded number, "300.00" as "300"; other
        // text is shown as it stands.
        setLabelText(label, !cell.empty() && !*end ? eng::format("%.0f", v) : cell);
    }
}

void UpgradeScreen::drawAllTracks() {
    for (std::size_t t = 0; t < m_tracks.size(); ++t) drawTrack(static_cast<int>(t));
}

bool UpgradeScreen::coinsShort(int t) {
    double p = 0;
    // At the top level the price cell is the label text; a text reads as 0, as the table intends.
    if (level(t) >= kMaxLevel) p = std::atof(priceText(t).c_str());
    else if (!coinPrice(t, p)) return false;
    if (UserInfo::shardUserInfo()->canAfford(UserInfo::Currency::Coins, p)) return false;
    // Set before goShop because the purchase dialog reads it later, when the offer closes.
    m_buyGood = 52;
    goShop();
    return true;
}

bool UpgradeScreen::diamondsShort(int t) {
    double p = 0;
    // A full price that cannot be read also returns false, without opening the offer.
    if (!fullPrice(t, p) || UserInfo::shardUserInfo()->canAfford(UserInfo::Currency::Diamonds, p)) return false;
    m_buyGood = 58;
    goShop();
    return true;
}

bool UpgradeScreen::payCoinUpgrade(int t) {
    double p = 0;
    // Both tests come before the debit, so a full track or an unreadable price costs nothing.
    if (level(t) >= kMaxLevel || !coinPrice(t, p)) return false;
    const int next = level(t) + 1;
    // storeLevel runs as part of the payment; the copy in m_levels changes only after Bought, so a
    // refused payment leaves screen and record as they were.
    const BuyResult r = payForUpgrade(false, p, m_tracks[static_cast<std::size_t>(t)].coinCode, eng::format("%lf", p),
                                      [&] { storeLevel(t, next); });
    if (r != BuyResult::Bought) {
        // coinsShort checks the balance again and opens the shortfall flow itself.
        if (r == BuyResult::Short) coinsShort(t);
        return false;
    }
    m_levels[static_cast<std::size_t>(t)] = next;
    drawTrack(t);
    // The new level's segment has index next - 1: going from 3 to 4 animates child 3. A bar with
    // fewer children skips the animation, but the upgrade still counts.
    if (eng::Node* bar = m_bars[static_cast<std::size_t>(t)]; bar && bar->getChildrenCount() >= static_cast<std::size_t>(next)) {
        eng::Node* seg = bar->getChildren()[static_cast<std::size_t>(next - 1)];
        auto* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shengji", BubbleAnimations::kOnceThenEnd);
        ani->setPosition({seg->getContentSize().width / 2 + 5, seg->getContentSize().height / 2});
        // A track with an empty bigIcon plays just the segment animation.
        const bool celebrate = *m_tracks[static_cast<std::size_t>(t)].bigIcon != 0;
        // The animation lives inside this screen: no retained target, so no cycle.
        if (celebrate) ani->setCallBack(nullptr, [this, t](eng::Node*) { addShengjiAni(t); });
        seg->addChild(ani, 1, t);
    }
    afterUpgrade(t);
    return true;
}

bool UpgradeScreen::payFullUpgrade(int t) {
    double p = 0;
    if (level(t) >= kMaxLevel || !fullPrice(t, p)) return false;
    // Stores level 9 directly, whatever the current level, for the single price from row 11.
    const BuyResult r = payForUpgrade(true, p, m_tracks[static_cast<std::size_t>(t)].zuanCode, eng::format("%lf", p),
                                      [&] { storeLevel(t, kMaxLevel); });
    if (r != BuyResult::Bought) {
        if (r == BuyResult::Short) diamondsShort(t);
        return false;
    }
    m_levels[static_cast<std::size_t>(t)] = kMaxLevel;
    if (eng::Node* bar = m_bars[static_cast<std::size_t>(t)]) {
        // Runs over all children of the bar, so segments filled earlier play the animation again.
        for (eng::Node* n : bar->getChildren()) {
            if (auto* seg = dynamic_cast<eng::Sprite*>(n)) seg->setSpriteFrame(std::string("jindutiao.png"));
            auto* ani = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shengji", BubbleAnimations::kOnceThenEnd);
            ani->setPosition({n->getContentSize().width / 2 + 5, n->getContentSize().height / 2});
            n->addChild(ani, 1);
        }
    }
    afterUpgrade(t);
    return true;
}

bool UpgradeScreen::payUnlock(int price, int buyGoodWhenShort, const std::string& code, const std::function<void()>& apply) {
    const BuyResult r = payForUpgrade(true, price, code, eng::format("%d", price), apply);
    if (r == BuyResult::Bought) return true;
    // Reached for any result other than Bought; apply is expected to have effect only through the
    // payment.
    m_buyGood = buyGoodWhenShort;
    goShop();
    return false;
}

void UpgradeScreen::goShop() {
    auto* offer = TuiJianLibaoLayer::createTuiJianLibaoLayer(UserInfo::shardUserInfo()->getTuijianLibao());
    eng::Node* scene = eng::Director::getInstance()->getRunningScene();
    if (!offer || !scene) return;
    offer->setEnterLayer(18);
    retain();  // the offer may outlive this screen's place in the tree
    // The release pairs with the retain above and comes last, because it may destroy this screen.
    // close() in the offer runs the callback at most once, so the reference is not released twice.
    offer->setCallBack([this] {
        goNewBuyLayer();
        release();
    });
    scene->addChild(offer, 1, TuiJianLibaoLayer::kTag);
}

void UpgradeScreen::goNewBuyLayer() {
    eng::Node* parent = getParent();
    // The screen may have left the tree while the offer was open; without a parent there is
    // nowhere to put the dialog.
    if (!parent) return;
    NewBuyLayer* dialog = NewBuyLayer::create();
    dialog->setEnterLayerTag(18);
    dialog->setBuyGood(m_buyGood, -1);
    parent->addChild(dialog, 0, NewBuyLayer::kTag);
}

void UpgradeScreen::addShengjiAni(int t) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Each piece is looked up by tag before it is created, so a second call during a running
    // celebration adds no duplicates and keeps the icon already shown.
    if (!getChildByTag(kTagDim)) addChild(eng::ColorLayer::create({0, 0, 0, 100}), 2, kTagDim);
    eng::Node* centre = getChildByTag(kTagCentre);
    if (!centre) {
        centre = eng::Node::create();
        centre->setPosition({win.width / 2, win.height / 2});
        addChild(centre, 3, kTagCentre);
    }
    if (!centre->getChildByTag(kTagShengji2)) {
        auto* big = BubbleAnimations::create(BubbleAnimations::kSkeleton, "shengji2", BubbleAnimations::kOnceAndHold);
        centre->addChild(big, 3, kTagShengji2);
        // The ending is scheduled together with the big animation, half a second before it
        // finishes but no sooner than 0.1 s: a 2 s animation ends the celebration after 1.5 s, a
        // 0.4 s one after 0.1 s.
        scheduleOnce(&UpgradeScreen::shengJiOver, std::max(0.1f, big->getSpinTime() - 0.5f));
    }
    if (!centre->getChildByTag(kTagShengji01))
        centre->addChild(BubbleAnimations::create(BubbleAnimations::kSkeleton, "shengji01", BubbleAnimations::kOnceAndHold), 3,
                         kTagShengji01);
    if (!centre->getChildByTag(kTagIcon))
        centre->addChild(shopui::frameSprite(m_tracks[static_cast<std::size_t>(t)].bigIcon, "buyGoods.plist"), 3, kTagIcon);
}

void UpgradeScreen::shengJiOver(float) {
    // The centre shrinks for 0.1 s, waits 0.1 s and is removed at 0.2 s, while the dimming stays
    // until 0.5 s. Each node is tested because it may be gone already.
    if (eng::Node* centre = getChildByTag(kTagCentre))
        centre->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.5f), eng::DelayTime::create(0.1f),
                                                eng::RemoveSelf::create()));
    if (eng::Node* dim = getChildByTag(kTagDim))
        dim->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::RemoveSelf::create()));
}

void UpgradeScreen::onBack() {
    // Every level and unlock was stored when it was bought: closing only leaves.
    if (UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    shopui::playEffect("button.mp3");
    shopui::showEnterLayer(m_enterLayer);
    removeFromParent();
}
