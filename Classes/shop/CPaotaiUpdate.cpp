/*
 * Runs the cannon upgrade screen, where the cannon's grade, 1 to 3, decides which of the eleven
 * tracks are open and how far coins can raise them. The track rows sit in a second layout, which
 * onNodeLoaded reads into the scroll view before initData loads the grade and levels and draws
 * them. The Pao record keeps the grade at index 0 and the track levels after it. A grade upgrade
 * is paid through payUnlock, after which m_paoGrade, the price, the picture and the lock icons are
 * brought up to date together.
 */
#include "shop/CPaotaiUpdate.h"

#include "engine/base/Log.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"
#include "profile/UserInfo.h"
#include "shop/ShopUi.h"

// Price of the next grade: 50 from grade 1 and 100 from grade 2. It is static, so initData sets it
// afresh from the player's grade.
int CPaotaiUpdate::COST_UNLOCK = 50;

namespace {
// The position is the track number, and kDescriptions and kDescButtons follow the same order.
// Tracks 0 to 7 are open at any grade, 8 and 9 need grade 2, and 10 needs grade 3; those numbers
// are written into the checks below, so a row can't be moved alone.
const std::vector<UpgradeTrack> kPaoTracks = {
    {"zhadan", "Sj1019", "Sj1020", "zhadan.png"},      {"hengxiao", "Sj1021", "Sj1022", "hengxiang.png"},
    {"cili", "Sj1023", "Sj1024", "citie.png"},         {"wanneng", "Sj1025", "Sj1026", "caihong.png"},
    {"jiaxue", "Sj1027", "Sj1028", "xuebig.png"},      {"jiayou", "Sj1029", "Sj1030", "youbig.png"},
    {"jinbi", "Sj1031", "Sj1032", "jinbibig.png"},     {"qingqi", "Sj1067", "Sj1068", "qiqiu.png"},
    {"ranse", "Sj1033", "Sj1034", "bianse.png"},       {"gangqiu", "Sj1035", "Sj1036", "gangqiu.png"},
    {"shoulei", "Sj1037", "Sj1038", "shouleibig.png"},
};
const char* const kDescriptions[11] = {
    "升级可以提高爆炸范围和游戏随机使用出现概率。",
    "升级可以给击落泡泡增加额外分数游戏随机使用出现概率。",
    "升级可以提高链接击落数量游戏随机使用出现概率。",
    "解锁机械大炮可以升级，每次升级可以提被高染色泡泡数量游戏随机使用出现概率。",
    "升级可以提高转化泡泡的范围游戏随机使用出现概率。",
    "升级可以提高转化泡泡的范围游戏随机使用出现概率。",
    "升级可以提高转化泡泡的范围游戏随机使用出现概率。",
    "每次升级可以向上提升阵列位置  “半行”",
    "解锁机械大炮可以升级，每次升级可以提被高变色泡泡数量和出现概率。",
    "解锁机械大炮可以升级，每次升级可以提高击穿泡泡行数游戏随机使用出现概率。",
    "解锁生物大炮可以升级，每次升级可以提高出现概率多多使用。。",
};
struct Grade {
    const char* picture;
    const char* description;
};
// Looked up with the grade minus one.
const Grade kGrades[3] = {
    {"dangong08.png", "土著风格的木质炮台。升级到机械炮塔可以解锁钢球泡泡和彩虹泡泡的能力提升。"},
    {"dangong07.png", "精密机械炮台。升级到生物大炮可以解锁手雷泡泡的能力提升。"},
    {"dangong09.png", "生物科技炮台。对抗僵尸的最强兵器。允许将所有道具能力提升到最高。"},
};
const char* const kDescButtons[11] = {"zhadanBtn", "hengxiaoBtn", "ciliBtn",  "wannengBtn", "jiaxueBtn", "jiayouBtn",
                                      "jinbiBtn",  "qingqiBtn",   "ranseBtn", "gangqiuBtn", "shouleiBtn"};
constexpr int kTagLock = 110;

void setText(eng::Node* label, const std::string& text) {
    if (auto* b = dynamic_cast<eng::BitmapLabel*>(label)) b->setString(text);
}
}  // namespace

CPaotaiUpdate* CPaotaiUpdate::create() {
    auto* l = new CPaotaiUpdate();
    l->setUpTracks(kPaoTracks, "updateCost_pao.csv");
    // The list gets its full size before any layout is read, because onAssignMember writes to it
    // by index.
    l->m_descButtons.assign(11, nullptr);
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

CPaotaiUpdate* CPaotaiUpdate::createPaotaiLayer() {
    auto* pao = shopui::loadScreen<CPaotaiUpdate>(kClassName, "Paotai.ccbi", "the cannon screen");
    return pao;
}

int CPaotaiUpdate::coinCap(int t, int grade) {
    // The level at which coins stop. Tracks 0 to 7 stop at 3, 6 and 9 for grades 1, 2 and 3;
    // tracks 8 and 9 at 0, 4 and 9; track 10 at 0, 0 and 9. A cap of 0 means the track is closed.
    if (t == 10) return grade >= 3 ? 9 : 0;
    if (t == 8 || t == 9) return grade >= 3 ? 9 : grade == 2 ? 4 : 0;
    return grade >= 3 ? 9 : grade == 2 ? 6 : 3;
}

bool CPaotaiUpdate::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (bindTrackMember(name, node)) return true;
    // These are the info buttons of the track rows, kept by track number for the lock icons and
    // for placing the description pad.
    for (int i = 0; i < 11; ++i)
        if (name == kDescButtons[i]) return (m_descButtons[static_cast<std::size_t>(i)] = node) != nullptr;
    if (name == "paoSC") m_paoSC = node;
    else if (name == "paoUpBtn") m_paoUpBtn = node;
    else if (name == "paoTai") m_paoTai = node;
    else if (name == "desLabel") m_desLabel = node;
    else if (name == "paoUpZiFnt") m_paoUpZiFnt = node;
    else if (name == "backBtn" || name == "srollBg") return true;
    else return false;
    return true;
}

eng::ControlCallback CPaotaiUpdate::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "onBackCallback") return [this](eng::Ref*, eng::ControlEvent) { onBack(); };
    if (name == "onPaoUpCallback") return [this](eng::Ref*, eng::ControlEvent) { onUpPaoCallback(); };
    if (name == "onUpdateCallback") return shopui::byTag(this, &CPaotaiUpdate::onUpBtnCallback);
    if (name == "onFullCallback") return shopui::byTag(this, &CPaotaiUpdate::onFullUpCallback);
    if (name == "onIndrolduceBtnCallback") return shopui::byTag(this, &CPaotaiUpdate::onIndroduceBtnCallback);
    return {};
}

void CPaotaiUpdate::onNodeLoaded(eng::Node* node) {
    // The track rows live in a second layout, read with this screen as their owner.
    if (auto* sc = dynamic_cast<eng::ScrollView*>(m_paoSC)) {
        // The rows must be in place before initData runs, since their labels and buttons are bound
        // while this layout is read. If it can't be read, initData still runs, and members left
        // unbound stay null.
        eng::LayoutReader reader;
        if (eng::Node* rows = reader.readNodeGraphFromFile("PaotaiSC.ccbi", this)) {
            sc->getContainer()->addChild(rows);
            // The scroll range has to match the rows before initData works out the offset of the
            // top.
            sc->setContentSize(rows->getContentSize());
        }
    }
    initData();
}

void CPaotaiUpdate::initData() {
    // Index 0 is the grade, which the code below expects to be 1 to 3.
    m_paoGrade = UserInfo::shardUserInfo()->getUpgradeRecord(UserInfo::Record::Pao)[0];
    reloadLevels();
    COST_UNLOCK = m_paoGrade == 1 ? 50 : 100;
    setText(m_paoUpZiFnt, m_paoGrade == 1 ? "x50" : "x100");
    // At the top grade there is nothing left to buy, so the button is both hidden and disabled.
    if (m_paoGrade >= 3 && m_paoUpBtn) {
        m_paoUpBtn->setVisible(false);
        if (auto* c = dynamic_cast<eng::Control*>(m_paoUpBtn)) c->setEnabled(false);
    }
    drawAllTracks();
    updatePaoTexture();
    if (auto* sc = dynamic_cast<eng::ScrollView*>(m_paoSC)) {
        sc->setTouchPriority(-128);
        // Depends on the content size set in onNodeLoaded.
        sc->setContentOffset(sc->minContainerOffset());  // its top
    }
}

void CPaotaiUpdate::onEnter() {
    UpgradeScreen::onEnter();
    makeModal(-127);
}

// Index 0 holds the grade, so track 10 is read from index 11.
int CPaotaiUpdate::storedLevel(int t) { return UserInfo::shardUserInfo()->getUpgradeRecord(UserInfo::Record::Pao)[t + 1]; }

void CPaotaiUpdate::storeLevel(int t, int lv) { UserInfo::shardUserInfo()->raiseUpgradeField(UserInfo::Record::Pao, t + 1, lv); }

void CPaotaiUpdate::updatePaoTexture() {
    // Needs a grade of 1 to 3, as anything else would index outside kGrades.
    const Grade& g = kGrades[m_paoGrade - 1];
    if (auto* s = dynamic_cast<eng::Sprite*>(m_paoTai)) s->setSpriteFrame(std::string(g.picture));
    setText(m_desLabel, g.description);
    lockAndUnlockUpBtn();
}

void CPaotaiUpdate::lockAndUnlockUpBtn() {
    // Brings the icons in line with the grade whatever was there before: at grade 2 tracks 8 and 9
    // lose their lock and track 10 keeps one. Calling it again changes nothing, because an icon is
    // added only when missing.
    const struct {
        int track;
        bool locked;
    } locks[] = {{10, m_paoGrade < 3}, {8, m_paoGrade < 2}, {9, m_paoGrade < 2}};
    for (auto l : locks) {
        eng::Node* btn = m_descButtons[static_cast<std::size_t>(l.track)];
        if (!btn) continue;
        eng::Node* lock = btn->getChildByTag(kTagLock);
        if (!l.locked && lock) btn->removeChild(lock);
        if (l.locked && !lock) {
            eng::Sprite* s = shopui::frameSprite("lock_up.png", "myCat.plist");
            s->setScale(0.9f);
            s->setPosition({btn->getContentSize().width / 2, btn->getContentSize().height / 2});
            btn->addChild(s, 5, kTagLock);
        }
    }
}

void CPaotaiUpdate::onUpBtnCallback(int tag) {
    const int t = tag - 1000;
    if (t < 0 || t >= static_cast<int>(m_tracks.size())) return;
    removeChildByTag(kTagMessagePad);
    if (coinsShort(t)) return;
    const int lv = level(t);
    if (t == 8 || t == 9) {
        // The closed track is reported first, so the grade 1 player learns which cannon is needed.
        if (m_paoGrade == 1) return message("钢球和染色需要二级炮解锁!");
        // The same limits as coinCap, written out: at grade 2 a level of 4 asks for grade 3, and
        // at grade 3 the track is full at 9. A change to one must be made in the other.
        if (lv > 8 || (lv > 3 && m_paoGrade < 3)) return message(m_paoGrade == 3 || lv > 8 ? "已经满级!" : "需要3级炮台!");
    } else {
        // Track 10 borrows the cap of track 0, because its own cap of 0 would stop it here with
        // the general message before the line below could name the grade it needs. The level 9
        // test is there since diamonds aren't held to coinCap, so a track can be full at a low
        // grade.
        if (lv >= coinCap(t == 10 ? 0 : t, m_paoGrade)) return message(m_paoGrade == 3 || lv >= 9 ? "已经满级!" : "请先升级炮台!");
        if (t == 10 && m_paoGrade < 3) return message("手雷需要三级炮台解锁!");
    }
    payCoinUpgrade(t);
}

void CPaotaiUpdate::onFullUpCallback(int tag) {
    const int t = tag - 1000;
    if (t < 0 || t >= static_cast<int>(m_tracks.size())) return;
    removeChildByTag(kTagMessagePad);
    // Only the full level and the closed tracks are checked: unlike coins, diamonds can take
    // tracks 0 to 7 past the cap of the current grade.
    if (level(t) >= kMaxLevel) return message("已经满级!");
    if ((t == 8 || t == 9) && m_paoGrade == 1) return message("钢球和染色需要二级炮解锁!");
    if (t == 10 && m_paoGrade < 3) return message("手雷需要三级炮台解锁!");
    if (diamondsShort(t)) return;
    payFullUpgrade(t);
}

void CPaotaiUpdate::onUpPaoCallback() {
    if (m_paoGrade >= 3) return;  // a stale or second tap never raises past the top grade
    const int next = m_paoGrade + 1;
    UserInfo* user = UserInfo::shardUserInfo();
    // Captures next by value and saves it at index 0; if the payment is refused, the grade and the
    // screen stay as they were.
    if (!payUnlock(COST_UNLOCK, 58, "Sj1018", [user, next] { user->raiseUpgradeField(UserInfo::Record::Pao, 0, next); }))
        return;
    // Has to change before the redraw below, which takes the picture, text and locks from it.
    m_paoGrade = next;
    // Right for the step from 2 to 3; after grade 3 the button is gone and the price no longer
    // matters.
    COST_UNLOCK = 100;
    setText(m_paoUpZiFnt, "x100");
    if (m_paoGrade >= 3 && m_paoUpBtn) {
        m_paoUpBtn->setVisible(false);
        if (auto* c = dynamic_cast<eng::Control*>(m_paoUpBtn)) c->setEnabled(false);
    }
    updatePaoTexture();
    if (CUpdateOK* card = CUpdateOK::createUpdateOKLayer("大炮已经升级自动更换，再次进\n入游戏即可看到。", "升级成功")) {
        if (card->m_backNode) {
            // Shows the cannon just reached, as m_paoGrade already holds the new grade.
            eng::Sprite* pic = shopui::frameSprite(kGrades[m_paoGrade - 1].picture, "DangongUp.plist");
            pic->setScale(0.8f);
            pic->setPosition({0, -10});
            card->m_backNode->addChild(pic);
        }
        addChild(card, 30);
    }
}

void CPaotaiUpdate::onIndroduceBtnCallback(int tag) {
    // Info buttons are tagged 100 plus the track number, so 110 is the last one.
    const int i = tag - 100;
    if (i < 0 || i >= 11) return;
    auto* pad = dynamic_cast<CIntroducePad*>(getChildByTag(kTagMessagePad));
    // One pad serves all the buttons: if open, it gets the new text and moves to the button
    // tapped.
    if (pad) pad->setText(kDescriptions[i]);
    else {
        pad = CIntroducePad::createWithText(kDescriptions[i], false, 320, 0);
        pad->setMyAnch({0, 0.5f});
        addChild(pad, 20, kTagMessagePad);
    }
    // Without a bound button the pad is still shown, but isn't moved. The first track's pad sits
    // lower than the others, at -8 and not 35.
    if (eng::Node* btn = m_descButtons[static_cast<std::size_t>(i)])
        pad->setPosition(btn->getWorldPosition() + (i == 0 ? eng::Vec2{-20, -8} : eng::Vec2{-20, 35}));
}
