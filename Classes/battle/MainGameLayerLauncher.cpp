// The shot queue: the skill schedule, drawing bubbles, swapping, and items from the slots and bar.
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/action/Actions.h"
#include "battle/BoardBubbles.h"
#include "common/HCSVFile.h"
#include "battle/MainGameLayer.h"
#include "battle/SlingShot.h"
#include "profile/UserInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/sprite/Sprite.h"
#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/label/DigitLabel.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/ui/Control.h"
#include "engine/ui/LabelText.h"
#include "engine/ui/ScrollView.h"
#include "profile/MyTool.h"

using eng::Vec2;

namespace {

// Comma-separated integers of an upgrade record; missing or malformed numbers read as 0.
std::vector<int> parseRecord(const std::string& text, std::size_t count) {
    // The vector starts as count zeros and keeps that length, so callers may index up to count - 1
    // even when the text is short or empty. Numbers past count are ignored: "2,5" with count 4
    // gives 2, 5, 0, 0.
    std::vector<int> out(count, 0);
    std::stringstream in(text);
    std::string item;
    for (std::size_t i = 0; i < count && std::getline(in, item, ','); ++i) out[i] = HCSVFile::toInt(item.c_str());
    return out;
}

// Ten levels, 0 to 9. The clamp keeps a damaged record from pointing readOdds at a column outside
// those ten.
int clampLevel(int lv) { return std::clamp(lv, 0, 9); }

// "%f %f" = rank, num; an empty, malformed or non-finite cell gives 0 for both.
void readOdds(const HCSVFile& table, int row, int lv, SKILLDATA& rec) {
    float v[2] = {0, 0};
    // Column 0 holds no level, so level 0 is read from column 1 and level 9 from column 10.
    const char* cell = table.getData(row, lv + 1);
    if (HCSVFile::toFloats(cell, v, 2) != 2) {
        // An empty cell is accepted in silence as "no odds"; only a filled cell that does not
        // parse is logged.
        if (*cell) eng::logWarn("skill odds \"%s\" (row %d, level %d) are not two finite numbers; read as 0", cell, row, lv);
        // A cell with one good number may have filled half of v, so both are cleared together.
        v[0] = v[1] = 0;
    }
    rec.rank = v[0];
    rec.num = v[1];
}

// Indexed by goods id. Entry 0 is only a filler so that ids can start at 1, and any id outside 1
// to 14 gives the empty name.
const char* goodsPicture(int id) {
    static const char* kPictures[15] = {"",
                                        "no_magnetic.png",
                                        "no_bomb.png",
                                        "no_lineclear.png",
                                        "no_colorchange.png",
                                        "no_gangqiu.png",
                                        "no_rainbow.png",
                                        "no_gold.png",
                                        "no_blood.png",
                                        "no_youliao.png",
                                        "no_nitrogen.png",
                                        "bullet_bombblt.png",
                                        "bullet_nitrogenblt.png",
                                        "bullet_banzi.png",
                                        "bullet_quanji.png"};
    return id >= 1 && id <= 14 ? kPictures[id] : "";
}

// The code an item is reported under. Goods 7 has an empty code, which BIinfo never sends because
// it returns early for that id.
const char* itemCode(int id) {
    static const char* kCodes[15] = {"",       "SY3003", "SY3001", "SY3002", "SY3004", "SY3006", "SY3005", "",
                                     "SY3007", "SY3008", "SY3009", "SY3011", "SY3012", "SY3013", "SY3014"};
    return id >= 1 && id <= 14 ? kCodes[id] : "";
}

}  // namespace

// --- the skill schedule ----------------------------------------------------------------------

BubbleSkill MainGameLayer::getTypeOfShotVec(int id) const {
    // These ids belong to the skill schedule and follow the order of the records in
    // getShotBubbleVec. Goods ids have their own table in daoJuLanTagZhuaHuan, and the two
    // numberings must not be mixed.
    static constexpr BubbleSkill kSkills[15] = {SKILL_NONE,        SKILL_BOMB,    SKILL_LINECLEAR, SKILL_MAGNETIC,
                                                SKILL_COLORCHANGE, SKILL_NITROGEN, SKILL_GOLD,      SKILL_BLOOD,
                                                SKILL_YOULIAO,     SKILL_RAINBOW,  SKILL_GANGQIU,   SKILL_BOMBBLT,
                                                SKILL_BANZI,       SKILL_QUANJI,   SKILL_NITROGENBLT};
    return id >= 1 && id <= 14 ? kSkills[id] : SKILL_NONE;
}

// Builds one record per skill id from the cannon, cat and car upgrades, lists the ids this player
// and mode may get, then rolls each against its odds. The skills that pass go to
// initShotBubbleVec, which places them in the shot cycle.
void MainGameLayer::getShotBubbleVec() {
    UserInfo* user = UserInfo::shardUserInfo();
    std::vector<SKILLDATA> recs(14);
    // A record sits at index id - 1 all through this method.
    for (int i = 0; i < 14; ++i) recs[i].id = i + 1;

    // Cannon record: number 1 the grade, then the skill levels in the order of kCannonSlot.
    std::vector<int> pao = parseRecord(user->getPaoInfo(), 12);
    // A missing grade reads as 0 and counts as grade 1; anything above 3 counts as 3.
    const int grade = std::clamp(pao[0] > 0 ? pao[0] : 1, 1, 3);
    // The places are counted from 1, hence the second - 1 below: id 5 has place 9 and takes its
    // level from pao[8].
    static constexpr int kCannonSlot[11] = {2, 3, 4, 5, 9, 8, 6, 7, 10, 11, 12};  // ids 1..11
    HCSVFile paoTable;
    paoTable.openFile("paoBubbleLV.csv");
    for (int id = 1; id <= 11; ++id) {
        SKILLDATA& r = recs[id - 1];
        r.lv = clampLevel(pao[kCannonSlot[id - 1] - 1]);
        readOdds(paoTable, id, r.lv, r);
    }

    // Cat record: number 1 owned, then the levels of ids 1..8 adding to the odds.
    std::vector<int> mao = parseRecord(user->getMaoInfo(), 9);
    m_catOwned = mao[0] != 0;
    HCSVFile maoTable;
    maoTable.openFile("maoBubbleLV.csv");
    for (int k = 1; k <= 8; ++k) {
        float extra = 0;
        // The cat raises only num and leaves rank alone; a cell that does not parse changes
        // nothing. This must come after the cannon loop, because readOdds overwrites num. Odds of
        // 20 with an extra 5 become 25.
        if (HCSVFile::toFloats(maoTable.getData(k, clampLevel(mao[k]) + 1), &extra, 1) == 1) recs[k - 1].num += extra;
    }

    // Car record: number 1 the car's skill, numbers 2..4 the levels of ids 12..14.
    m_curCar = user->getCurrentCar();
    std::vector<int> car = parseRecord(user->getCarInfo(m_curCar + 1), 7);
    HCSVFile carTable;
    carTable.openFile("carBubbleLV.csv");
    for (int k = 1; k <= 3; ++k) {
        // The car's three levels belong to ids 12 to 14, so k = 1 lands on index 11.
        SKILLDATA& r = recs[11 + k - 1];
        r.lv = clampLevel(car[k]);
        readOdds(carTable, k, r.lv, r);
    }
    // All fourteen records are kept, including skills that are not eligible in this battle.
    m_skillDataVec = recs;

    const bool counter = m_playModel == kModeCounter;
    // Ids 1 to 4 are open to everyone. The cat adds 5 to 7, and 8 in counter mode; the cannon's
    // grade adds 9 to 11; the car adds one of 12 to 14. Counter mode shuts out 11, 12 and 13 but
    // keeps 14.
    std::vector<int> eligible = {1, 2, 3, 4};
    if (mao[0] == 1) {
        eligible.insert(eligible.end(), {5, 6, 7});
        if (counter) eligible.push_back(8);
    }
    if (grade >= 2) eligible.insert(eligible.end(), {9, 10});
    if (grade == 3 && !counter) eligible.push_back(11);
    if (car[0] == 1 && !counter) eligible.push_back(12);
    if (car[0] == 2 && !counter) eligible.push_back(13);
    if (car[0] == 3) eligible.push_back(14);

    auto& rng = eng::Random::instance();
    m_shotSkills.clear();
    for (int id : eligible) {
        // The roll is 0 to 99, so a num of 30 passes on 0 to 29, a num of 0 never passes and 100
        // passes on every roll. A skill that passes gets one or two copies.
        if (static_cast<float>(rng.below(100)) < recs[id - 1].num)
            m_shotSkills.push_back({getTypeOfShotVec(id), 1 + static_cast<int>(rng.below(2))});
    }
    initShotBubbleVec();
}

// Turns the rolled skills into a timetable: m_skillVec[i] is served at count m_skillPosVec[i] of
// the cycle. The two vectors grow together and must keep the same length.
void MainGameLayer::initShotBubbleVec() {
    std::vector<BubbleSkill> pool;
    for (const SHOTSKILL& s : m_shotSkills) {
        // This skill is served in counter mode only, the same rule by which id 8 becomes eligible.
        if (s.type == SKILL_YOULIAO && m_playModel != kModeCounter) continue;
        for (int i = 0; i < s.count; ++i) pool.push_back(s.type);
    }
    m_skillVec.clear();
    m_skillPosVec.clear();
    m_skillIndex = 0;
    auto& rng = eng::Random::instance();
    // Positions start at 6, so the first five draws of a cycle bring no scheduled skill. A cycle
    // of 5 or less leaves no room and the timetable stays empty.
    const int span = m_skillCycle - 5;
    // Stopping at span entries is needed for the redraw below to end: once every position is
    // taken, it would look for a free one forever.
    while (!pool.empty() && span > 0 && static_cast<int>(m_skillPosVec.size()) < span) {
        std::size_t i = rng.below(static_cast<uint32_t>(pool.size()));
        m_skillVec.push_back(pool[i]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        int p;
        do {
            p = 6 + static_cast<int>(rng.below(static_cast<uint32_t>(span)));
        } while (std::find(m_skillPosVec.begin(), m_skillPosVec.end(), p) != m_skillPosVec.end());
        // Positions stay in rising order because getReadyBubbleByBoardVec compares the count with
        // the next entry only. The skills were picked at random, so sorting the positions does not
        // favour any of them.
        m_skillPosVec.insert(std::upper_bound(m_skillPosVec.begin(), m_skillPosVec.end(), p), p);
    }
}

// --- drawing bubbles -------------------------------------------------------------------------

BoardBubbles* MainGameLayer::getBubbleByType(BubleType type, BubbleSkill skill) {
    // Returns null when the bubble cannot be made. initReadyBubble and chageWaitToReady then ask
    // for a plain yellow one.
    BoardBubbles* b = BoardBubbles::create(type, skill);
    if (!b) eng::logError("getBubbleByType: no bubble for kind %d skill %d", type, skill);
    return b;
}

// Draws the next bubble in normal play: a scheduled skill when its position has come, otherwise a
// random colour still on the board. Each call adds one to m_shotCount, which also drives the step
// limit, so it must not be called just to look ahead.
BoardBubbles* MainGameLayer::getReadyBubbleByBoardVec() {
    ++m_shotCount;
    if (m_shotCount % 10 == 0) dianWoAni();
    const int c = m_shotCount % m_skillCycle;
    // A new cycle serves the same timetable again from its first entry.
    if (c == 0) m_skillIndex = 0;
    if (m_skillIndex < m_skillVec.size() && c == m_skillPosVec[m_skillIndex]) {
        BubbleSkill s = m_skillVec[m_skillIndex++];
        // Skill numbers above 19 need the bullet type. useSkillByTag makes the same split by goods
        // id.
        return getBubbleByType(s > 19 ? TYPE_BULLET : TYPE_NO, s);
    }
    // The type is used directly as an index, so isColor may accept only values from 0 to 6.
    std::array<int, 7> count{};
    for (BoardBubbles* b : m_listBubble)
        if (bubble::isColor(b->getBubbleType())) ++count[b->getBubbleType()];
    static constexpr int kOrder[6] = {TYPE_YELLOW, TYPE_RED, TYPE_PURPLE, TYPE_GREEN, TYPE_BLUE, TYPE_WHITE};
    // The list is renewed by colour draws only. After a scheduled skill it still holds the colours
    // of the draw before, and chageWaitToReady works with that.
    m_colorList.clear();
    for (int colour : kOrder)
        if (count[colour] != 0) m_colorList.push_back(colour);
    // Yellow is served when no coloured bubble is left on the board.
    int colour = TYPE_YELLOW;
    // Each colour is listed once, whether one bubble or twenty of it remain, so the amount on the
    // board does not weigh on the choice.
    if (!m_colorList.empty())
        colour = m_colorList[eng::Random::instance().below(static_cast<uint32_t>(m_colorList.size()))];
    return getBubbleByType(static_cast<BubleType>(colour), SKILL_NONE);
}

BoardBubbles* MainGameLayer::getReadyBubbleByVec() {
    // A scripted list that is empty or holds no usable code falls back to the normal draw.
    for (std::size_t tries = 0; tries < m_serveBalls.size(); ++tries) {
        // The index moves before the read, so m_serveIndex names the code served last. After the
        // end of the list it starts again at 0.
        ++m_serveIndex;
        if (m_serveIndex >= static_cast<int>(m_serveBalls.size())) m_serveIndex = 0;
        int code = convertBubbleType(m_serveBalls[m_serveIndex]);
        // Code 0 is skipped. The loop tries each entry at most once per call, so a list of nothing
        // but zeros still ends.
        if (code == 0) continue;
        if (bubble::isColor(code)) return getBubbleByType(static_cast<BubleType>(code), SKILL_NONE);
        return getBubbleByType(TYPE_NO, static_cast<BubbleSkill>(code));
    }
    eng::logWarn("tutorial launcher list has no bubble; drawing from the board");
    // Only this fallback advances m_shotCount and the skill schedule; bubbles from the scripted
    // list leave both alone.
    return getReadyBubbleByBoardVec();
}

Vec2 MainGameLayer::readyPos() const {
    // Without a shot node the launcher is taken to stand at x = 320. waitPos is derived from this
    // point, 90 to the left at a fixed height of 40.
    float x = m_shotNode ? m_shotNode->getPositionX() : 320;
    return {x, m_aspect * 85};
}

Vec2 MainGameLayer::waitPos() const { return {readyPos().x - 90, 40}; }

// Each tag has one glow, created on first use and afterwards only moved, shown or hidden. A null
// bubble hides it. It lies at depth -1, beneath both launcher bubbles.
void MainGameLayer::updateGlow(int tag, BoardBubbles* b, Vec2 pos) {
    eng::Node* glow = m_diNode->getChildByTag(tag);
    if (!glow) {
        glow = makeAnimation(1, "fanqiepao", 0);
        m_diNode->addChild(glow, -1, tag);
    }
    glow->setPosition(pos);
    glow->setVisible(b && bubble::isSpecialType(b->getBubbleType()));
}

// Serves new bubbles and ones already in the launcher: a bubble without a parent is added, while
// one moved up from the waiting place only changes its depth. The ready bubble lies above the
// waiting one.
void MainGameLayer::placeLauncherBubbles() {
    if (m_readyBubble) {
        if (!m_readyBubble->getParent()) m_diNode->addChild(m_readyBubble, 1);
        else m_diNode->reorderChild(m_readyBubble, 1);
        m_readyBubble->setPosition(readyPos());
        m_readyBubble->setScale(1.0f);
    }
    if (m_waitBubble) {
        if (!m_waitBubble->getParent()) m_diNode->addChild(m_waitBubble, 0);
        else m_diNode->reorderChild(m_waitBubble, 0);
        m_waitBubble->setPosition(waitPos());
        m_waitBubble->setScale(0.8f);
    }
    updateGlow(kTagReadyGlow, m_readyBubble, readyPos());
    updateGlow(kTagWaitGlow, m_waitBubble, waitPos());
}

// The first draw is the ready bubble and the second the waiting one, which matters for a scripted
// list. In normal play the two draws leave m_shotCount two ahead of the shots fired, and the step
// count allows for that.
void MainGameLayer::initReadyBubble() {
    if (!m_diNode) return;
    auto draw = [this]() {
        BoardBubbles* b = m_inTeach ? getReadyBubbleByVec() : getReadyBubbleByBoardVec();
        // A launcher that cannot draw would leave nothing to fire; a plain yellow keeps play going.
        return b ? b : getBubbleByType(TYPE_YELLOW, SKILL_NONE);
    };
    m_readyBubble = draw();
    m_waitBubble = draw();
    placeLauncherBubbles();
    if (!m_slingShot) {
        m_slingShot = SlingShot::create();
        m_diNode->addChild(m_slingShot, 0, kTagSlingShot);
    }
}

// Exchanges the two launcher bubbles without drawing a new one, so m_shotCount and the schedule do
// not move. The pointers change at once and the movement follows; m_isSwapping refuses another
// swap until it ends.
void MainGameLayer::swapWaitToReady() {
    if (m_isSwapping || !m_readyBubble || !m_waitBubble) return;
    m_isSwapping = true;
    std::swap(m_readyBubble, m_waitBubble);
    m_diNode->reorderChild(m_readyBubble, 1);
    m_diNode->reorderChild(m_waitBubble, 0);
    m_readyBubble->setScale(1.0f);
    m_waitBubble->setScale(0.8f);
    const Vec2 r = readyPos(), w = waitPos();
    // The two paths bend on either side of the middle height, so the bubbles pass around each
    // other. With heights 85 and 40 the middle is 62.5 and the bends lie at 72.5 and 52.5.
    const float midY = (r.y + w.y) / 2;
    // The swap is released by the ready bubble's own action. Stopping its actions early would skip
    // this call and leave m_isSwapping set.
    m_readyBubble->runAction(eng::Sequence::create(eng::BezierTo::create(0.5f, {{w.x, midY + 10}, r, r}),
                                                   eng::CallFunc::create([this]() { swapBubbleOver(); })));
    m_waitBubble->runAction(eng::BezierTo::create(0.5f, {{r.x, midY - 10}, w, w}));
    updateGlow(kTagReadyGlow, m_readyBubble, r);
    updateGlow(kTagWaitGlow, m_waitBubble, w);
}

void MainGameLayer::swapBubbleOver() { m_isSwapping = false; }

// Moves the waiting bubble up and draws a new one behind it. The draw comes before the colour
// check because it is what refreshes m_colorList.
void MainGameLayer::chageWaitToReady() {
    m_readyBubble = m_waitBubble;
    BoardBubbles* next = m_inTeach ? getReadyBubbleByVec() : getReadyBubbleByBoardVec();
    m_waitBubble = next ? next : getBubbleByType(TYPE_YELLOW, SKILL_NONE);
    placeLauncherBubbles();
    BoardBubbles* r = m_readyBubble;
    // The bubble was drawn one turn earlier, and its colour may have left the board since. Only
    // plain coloured bubbles are repainted; a skill bubble stays as it is, and so does any bubble
    // while the list is empty.
    if (r && bubble::isPlainSkill(r->getBubbleSkill()) && bubble::isColor(r->getBubbleType()) &&
        !m_colorList.empty() &&
        std::find(m_colorList.begin(), m_colorList.end(), r->getBubbleType()) == m_colorList.end()) {
        int c = m_colorList[eng::Random::instance().below(static_cast<uint32_t>(m_colorList.size()))];
        r->changeBoardImage(static_cast<BubleType>(c), r->getBubbleSkill());
    }
}

// --- items -----------------------------------------------------------------------------------

void MainGameLayer::addSkillVec(const std::vector<int>& slots, const std::vector<int>& bar) {
    // In a lesson the slots hold goods 1 to 4 whatever was passed in, and m_itemIds is left
    // untouched.
    if (m_inTeach) {
        m_slotIds = {1, 2, 3, 4};
        return;
    }
    m_slotIds = slots;
    m_itemIds = bar;
}

// Takes a goods id, for example goods 4 to skill 9. Ids outside 1 to 14 give 0, which
// useSkillByTag turns away.
BubbleSkill MainGameLayer::daoJuLanTagZhuaHuan(int g) const {
    static constexpr int kSkill[15] = {0, 1, 2, 3, 9, 5, 4, 6, 7, 8, 10, 21, 20, 28, 29};
    return static_cast<BubbleSkill>(g >= 1 && g <= 14 ? kSkill[g] : 0);
}

namespace {

void fillItemCell(eng::Node* cell, int goodsId, int count, bool showCount) {
    // The old icon, badge and count are removed first, so repeated refreshes do not pile up. The
    // lock has tag 204 and survives this.
    cell->removeChildByTag(201);
    cell->removeChildByTag(202);
    cell->removeChildByTag(203);
    // A cell without goods stays empty.
    if (goodsId <= 0) return;
    if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(goodsPicture(goodsId))) {
        icon->setPosition({cell->getContentSize().width / 2, cell->getContentSize().height / 2});
        cell->addChild(icon, 0, 201);
    }
    if (!showCount) return;
    if (eng::Sprite* badge = eng::Sprite::create("jiaobiao.png")) {
        badge->setPosition({50, 50});
        if (count < 10) badge->setScale(0.8f);
        cell->addChild(badge, 1, 202);
    }
    cell->addChild(MainGameLayer::makeCountLabel(count), 2, 203);
}

}  // namespace

// Redraws the slots and the bar from the current stock. It also writes each slot's tag, 3000 plus
// the goods id, which touchOnItem later hands to useSkillByTag.
void MainGameLayer::skillRefresh() {
    UserInfo* user = UserInfo::shardUserInfo();
    for (std::size_t i = 0; i < m_skillSlots.size(); ++i) {
        eng::Node* slot = m_skillSlots[i];
        if (!slot) continue;
        int id = i < m_slotIds.size() ? m_slotIds[i] : 0;
        slot->setTag(3000 + id);
        fillItemCell(slot, id, user->getGoodNumByID(id), !m_inTeach);
        // The fourth slot carries a lock until the bar is bought. The check for tag 204 keeps it
        // to one lock over many refreshes.
        if (i == 3 && !user->getBuyDaoJuLan() && !slot->getChildByTag(204)) {
            if (eng::Sprite* lock = eng::Sprite::createWithSpriteFrameName("lock_up.png")) {
                lock->setPosition({12, 9});
                slot->addChild(lock, 5, 204);
            }
        }
    }
    // buildItemBar gave these cells the tag 3000 plus goods id, so the id can be read back from
    // the cell.
    if (m_itemContainer)
        for (eng::Node* cell : m_itemContainer->getChildren())
            fillItemCell(cell, cell->getTag() - 3000, user->getGoodNumByID(cell->getTag() - 3000), !m_inTeach);
}

// Turns the ready bubble into the item's bubble in place; nothing is drawn, so m_shotCount stays.
// The lesson hears of the tap first, even when the item is then refused.
void MainGameLayer::useSkillByTag(int tag, bool fromBar) {
    lessonItemTapped(tag);
    const int g = tag - 3000;
    const BubbleSkill s = daoJuLanTagZhuaHuan(g);
    if (s == SKILL_NONE || !m_readyBubble) return;  // unknown goods give no bubble
    // This test stands before the stock is touched, so a second item on an already special bubble
    // costs nothing.
    if (bubble::isSpecialType(m_readyBubble->getBubbleType())) return;
    UserInfo* user = UserInfo::shardUserInfo();
    if (!m_inTeach) {
        // The item is taken from the bag before the bubble changes. An empty bag and a failed
        // deduction both lead to the purchase offer and leave the bubble alone. Lessons skip this
        // block, so their items are free and not reported.
        if (user->getGoodNumByID(g) < 1 || !user->addGoodData(g, -1)) {
            offerItemPurchase(g);
            return;
        }
        reportItemUse(g, itemCode(g));
    }
    // Goods 11 to 14 map to skills above 19 and need the bullet type, as in
    // getReadyBubbleByBoardVec.
    const BubleType kind = g <= 10 ? TYPE_NO : TYPE_BULLET;
    m_readyBubble->changeSkillImage(kind, s);
    m_readyBubble->setBubbleType(kind);
    m_readyBubble->setBubbleSkill(s);
    updateGlow(kTagReadyGlow, m_readyBubble, readyPos());
    (void)fromBar;
    skillRefresh();
}

// Returns true when the touch landed on a slot or on the bar's button, even if nothing came of it,
// so the caller can tell it from a shot. Slots are tested before the bar.
bool MainGameLayer::touchOnItem(Vec2 world) {
    if (!m_skillNode) return false;
    UserInfo* user = UserInfo::shardUserInfo();
    for (std::size_t i = 0; i < m_skillSlots.size(); ++i) {
        eng::Node* slot = m_skillSlots[i];
        if (!slot || !slot->isVisibleInTree()) continue;
        // In the slot's own space its box starts at 0, 0, wherever the slot is placed.
        Vec2 local = slot->convertToNodeSpace(world);
        eng::Rect box{{0, 0}, slot->getContentSize()};
        if (!box.containsPoint(local)) continue;
        // The locked fourth slot leads to tanchuJiesuoDao instead of its item; lessons ignore the
        // lock.
        if (i == 3 && !user->getBuyDaoJuLan() && !m_inTeach) tanchuJiesuoDao();
        else useSkillByTag(slot->getTag(), false);
        return true;
    }
    if (m_itemBar && m_itemBar->isVisibleInTree()) {
        Vec2 local = m_itemBar->convertToNodeSpace(world);
        // The bar's button is its left end, outside the scroll view.
        eng::Rect button{{0, 0}, {50, m_itemBar->getContentSize().height}};
        if (button.containsPoint(local)) {
            if (!user->getBuyDaoJuLan()) {
                tanchuJiesuoDao();
            } else if (!m_itemBarOpen && m_itemBar->getNumberOfRunningActions() == 0) {
                // A second tap while the bar slides would send it past its place.
                m_itemBar->runAction(eng::Sequence::create(eng::MoveBy::create(0.3f, {-405, 0}),
                                                           eng::CallFunc::create([this]() { m_itemBarOpen = true; })));
            }
            // The touch is used up even when the bar is already open or still sliding.
            return true;
        }
    }
    return false;
}

// Moves the bar back by the 405 that opening took. The move is relative, so it fits only a bar
// that is fully open; on a closed one it would push the bar out of place.
void MainGameLayer::closeItemBar() {
    m_itemBarOpen = false;
    m_itemBarDragged = false;
    if (m_itemBar) m_itemBar->runAction(eng::MoveBy::create(0.3f, {405, 0}));
    if (m_itemContainer) m_itemContainer->setPosition({0, 0});
}

void MainGameLayer::showStepsLeft() {
    if (m_levelModel != kModelStep || m_playModel != kModeStory) return;
    // Two of the bubbles drawn are still in the launcher. With a limit of 30 and m_shotCount at
    // 12, ten have been fired and 20 steps are left.
    int fired = std::max(0, m_shotCount - 2);
    setLabelText(m_stepLabel, std::to_string(std::max(0, m_stepLimit - fired)));
    // The warning gets the count without the floor at 0 that the label uses.
    stepWarning(m_stepLimit - fired);
}

// --- launcher and flight looks ---------------------------------------------------------------

void MainGameLayer::attachTrail(BoardBubbles* shot) {
    const bool special = bubble::isSpecialType(shot->getBubbleType());
    // The first argument of makeAnimation selects a particle effect with 0 and a skeleton with 1,
    // as playBurst does. The trail is a child of the shot, so it travels and disappears with it.
    eng::Node* trail = makeAnimation(0, special ? "daojutuowei" : "putongtuowei", 0);
    trail->setPosition({shot->getContentSize().width / 2, 0});
    shot->addChild(trail);
}

void MainGameLayer::replayCannon() {
    if (auto* cannon = dynamic_cast<BubbleAnimations*>(m_shotNode->getChildByTag(209))) cannon->runAniAgain();
}

void MainGameLayer::playBurst(const char* name, BoardBubbles* b) {
    // A burst is a particle effect where one of that name exists (the bottle's and the breeding
    // bubble's), else a skeleton.
    const bool particles = eng::FileUtils::getInstance()->isFileExist(std::string(name) + ".plist");
    eng::Node* burst = makeAnimation(particles ? 0 : 1, name, 1);
    // The burst belongs to the layer rather than the bubble, so the bubble's position has to be
    // converted, and the burst can play on after the bubble is gone.
    burst->setPosition(convertToNodeSpace(b->getWorldPosition()));
    addChild(burst, 20);
}
