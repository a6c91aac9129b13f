/*
 * Runs the car upgrade screen. The tracks fall into groups of four per car, so t / 4 gives the car
 * and t % 4 the stat, and the records and lock checks rest on that order. Once the layout has
 * bound the members, onNodeLoaded calls initData, which reads UserInfo and builds the cars; taps
 * then go through the callbacks to the inherited payment helpers, which save by way of storeLevel.
 * Cars count from 0 in m_currentCar and m_cars, but from 1 in carNode, carUnlocked, che and the
 * car records.
 */
#include "shop/CCarUpdateLayer.h"

#include "common/BubbleAnimations.h"
#include "engine/base/Log.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/ShopUi.h"

// Shared by all instances and 0 until unlockCar sets it to the price of the car being bought.
int CCarUpdateLayer::COST_UNLOCK = 0;
// Static, so it outlives the screen; initData sets it back to 1 through changeCarState.
int CCarUpdateLayer::che = 1;

namespace {
// The position in this list is the track number. Tracks 0 to 3 belong to car 1, 4 to 7 to car 2
// and 8 to 11 to car 3, with the car's own skill first in each group, so a row can't be moved
// without changing what its saved level means.
const std::vector<UpgradeTrack> kCarTracks = {
    {"banshou", "Sj1041", "Sj1042", "guanqianbig.png"}, {"sudu_jiche", "Sj1043", "Sj1044", ""},
    {"weili_jiche", "Sj1045", "Sj1046", ""},            {"shengming_jiche", "Sj1047", "Sj1048", ""},
    {"shoulei", "Sj1059", "Sj1060", "quantaobig.png"},  {"sudu_laoche", "Sj1061", "Sj1062", ""},
    {"weili_laoche", "Sj1063", "Sj1064", ""},           {"shengming_laoche", "Sj1065", "Sj1066", ""},
    {"danqi", "Sj1050", "Sj1051", "danqipingbig.png"},  {"sudu_haoche", "Sj1052", "Sj1053", ""},
    {"weili_haoche", "Sj1054", "Sj1055", ""},           {"shengming_haoche", "Sj1056", "Sj1057", ""},
};
// Track 4's price label keeps its historical name.
const char* const kCarTexts[3] = {"自带机械扳手近身防护技能。综合能力强。", "自带机械拳斗技能。生命值超高，能够在包围中生存。",
                                  "自带氮气加速功能，速度最快，甩得僵尸尾灯都看不到。"};
const char* const kDescriptions[6] = {
    "升级可以增加持续时间“2秒”，提高出现概率多多使用。", "升级可以提升对僵尸的伤害。提高出现概率多多使用。",
    "基础使用时间5秒，每次升级可以增加加速时间“2秒”。",  "提升机车速度僵尸就不会很容易的追上机车了。",
    "升级威力可以让车载大炮增加对僵尸得伤害力，快速消灭大波僵尸。", "提升生命值能为角色争取几秒钟的逃生时间。虽然只是几秒钟，但已经足够了。"};
// Skeleton and atlas names are paired by index and follow the order of m_cars.
const char* const kSkeletons[3] = {"tractorA", "laoyecheA", "falaliA"};
const char* const kAtlases[3] = {"farmers", "laoyeche", "falali"};
constexpr int kTagFlag = 4;

// Position of track t's level in its car's record: the car's own skill, then speed, power, life.
int recordIndex(int t) {
    // Skills of different cars get different places, while speed, power and life share the same
    // places in each car's own record. Track 8 is car 2 here, stat 0, so index 3; track 9 is stat
    // 1, so index 4; track 11 gives 6.
    const int car = t / 4, what = t % 4;
    return what == 0 ? car + 1 : 3 + what;
}
void setText(eng::Node* label, const std::string& text) {
    // A node that is null or not a BitmapLabel is skipped, so a layout without the label does no
    // harm here.
    if (auto* b = dynamic_cast<eng::BitmapLabel*>(label)) b->setString(text);
}
}  // namespace

CCarUpdateLayer* CCarUpdateLayer::create() {
    auto* l = new CCarUpdateLayer();
    std::vector<UpgradeTrack> tracks = kCarTracks;
    // The tracks must be set before the layout is read, because bindTrackMember matches the
    // layout's names against them.
    l->setUpTracks(tracks, "updateCost_car.csv");
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

CCarUpdateLayer* CCarUpdateLayer::createCarLayer() {
    auto* car = shopui::loadScreen<CCarUpdateLayer>(kClassName, "Jiche.ccbi", "the car screen");
    return car;
}

bool CCarUpdateLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    // The fist track's price label is "zhadanLabel" in the layout.
    if (name == "zhadanLabel") return (m_labels[4] = node) != nullptr;
    // Runs after the "zhadanLabel" case above, which has no track of that name in kCarTracks to
    // match it.
    if (bindTrackMember(name, node)) return true;
    if (name == "cheLayer") m_cheLayer = node;
    else if (name == "desLabel") m_desLabel = node;
    else if (name == "jicheNode") m_panels[0] = node;
    else if (name == "laocheNode") m_panels[1] = node;
    else if (name == "haocheNode") m_panels[2] = node;
    else if (name == "leftBtn" || name == "rightBtn" || name == "backBtn") return true;
    else return false;
    return true;
}

eng::ControlCallback CCarUpdateLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "onBackCallback") return [this](eng::Ref*, eng::ControlEvent) { onBack(); };
    if (name == "onUpdateCallback") return shopui::byTag(this, &CCarUpdateLayer::onUpdateCallback);
    if (name == "onFullCallback") return shopui::byTag(this, &CCarUpdateLayer::onFullCallback);
    if (name == "onLefOrRighttBtnCallback") return shopui::byTag(this, &CCarUpdateLayer::onLefOrRighttBtnCallback);
    if (name == "onIndrolduceBtnCallback") return shopui::byTag(this, &CCarUpdateLayer::onIndrolduceBtnCallback);
    // An empty callback tells the caller that this screen doesn't know the name.
    return {};
}

void CCarUpdateLayer::onNodeLoaded(eng::Node*) { initData(); }

void CCarUpdateLayer::initData() {
    UserInfo* user = UserInfo::shardUserInfo();
    m_laoyecheUnlocked = user->isCarUnlocked(2) ? 1 : 0;
    m_falaliUnlocked = user->isCarUnlocked(3) ? 1 : 0;
    m_currentCar = user->getCurrentCar();
    // The levels are loaded before the tracks are drawn from them.
    reloadLevels();
    drawAllTracks();
    changeCarState(1);
    // Without this node no cars are built and m_cars stays null, which is why the other methods
    // test a car before touching it.
    if (!m_cheLayer) return;
    // The window is 230 wide and the cars stand at x = 110, 330 and 550, so just the one at 110 is
    // in view; turning the page moves the cars, not the window.
    auto* clip = eng::ClippingRectNode::create(eng::Rect(0, 0, 230, 200));
    m_cheLayer->addChild(clip, 20);
    for (int i = 0; i < 3; ++i) {
        auto* car = BubbleAnimations::create();
        car->myInit(BubbleAnimations::kSkeleton, kSkeletons[i], kAtlases[i], BubbleAnimations::kLoop, false);
        car->changeAni("car01", true);
        car->setPosition({110.f + 220.f * i, 50});
        car->setScale(0.8f);
        car->setContentSize({180, 120});
        clip->addChild(car, 1);
        m_cars[i] = car;
    }
    // Each car ends up with one control: the flag if it is in use, a use button if it is unlocked
    // but idle, or an unlock button. Use buttons are tagged 5, 6 and 7 for cars 1, 2 and 3, and
    // useCar works the car out from that tag.
    if (m_currentCar != 0) addUseBtn(m_cars[0], 5);
    // The price text is only for show. The amount charged is set in unlockCar, so the two must be
    // changed together.
    if (!m_laoyecheUnlocked) addUnlockBtn(m_cars[1], 1010, "x80");
    else if (m_currentCar != 1) addUseBtn(m_cars[1], 6);
    if (!m_falaliUnlocked) addUnlockBtn(m_cars[2], 1011, "x100");
    else if (m_currentCar != 2) addUseBtn(m_cars[2], 7);
    addUseCarFlag(m_currentCar);
}

void CCarUpdateLayer::onEnter() {
    UpgradeScreen::onEnter();
    makeModal(-127);
}

int CCarUpdateLayer::storedLevel(int t) {
    return UserInfo::shardUserInfo()->getUpgradeRecord(UserInfo::carRecord(t / 4 + 1))[static_cast<std::size_t>(recordIndex(t))];
}

void CCarUpdateLayer::storeLevel(int t, int lv) {
    UserInfo* user = UserInfo::shardUserInfo();
    const int car = t / 4 + 1;
    // Saves to the track's own car first. For track 4 that is index 2 of car 2's record, and the
    // loop below then copies it to car 3; track 0 is copied to cars 2 and 3, track 8 to none.
    user->raiseUpgradeField(UserInfo::carRecord(car), recordIndex(t), lv);
    // A car's record also carries the skill levels of the cars before it, as the battle reads them.
    if (t % 4 == 0)
        for (int later = car + 1; later <= 3; ++later) user->raiseUpgradeField(UserInfo::carRecord(later), recordIndex(t), lv);
}

void CCarUpdateLayer::addUnlockBtn(eng::Node* car, int tag, const char* price) {
    auto* btn = shopui::button("button_small.png", {149, 73}, -130, [this, tag] { unlockCar(tag); }, "myCat.plist");
    btn->setScale(0.8f);
    btn->setPosition({car->getContentSize().width * 0.5f - 20, -25});
    auto* label = eng::BitmapLabel::create("解 锁", "button_red.fnt");
    label->setPosition({74.5f, 36.5f});
    btn->addChild(label, 1);
    eng::Sprite* icon = shopui::frameSprite("zuanshi_1.png");
    icon->setScale(0.7f);
    icon->setPosition({159, 36.5f});
    btn->addChild(icon, 1, 78);
    auto* cost = eng::BitmapLabel::create(price, "qiandaoshuzi.fnt");
    cost->setScale(1.2f);
    cost->setPosition(icon->getPosition() + eng::Vec2{50, 0});
    btn->addChild(cost, 1, 77);
    car->addChild(btn, 10, tag);
}

void CCarUpdateLayer::addUseBtn(eng::Node* car, int tag) {
    // The flag and the use button exclude each other, so adding one takes the other away. The tag
    // test below makes repeated calls harmless.
    car->removeChildByTag(kTagFlag);
    if (car->getChildByTag(tag)) return;
    auto* btn = shopui::button("dianjishiyong.png", {149, 73}, -130, [this, tag] { useCar(tag); });
    btn->setPosition({car->getContentSize().width * 0.5f, -25});
    car->addChild(btn, 10, tag);
}

void CCarUpdateLayer::addUseCarFlag(int current) {
    eng::Node* car = carNode(current + 1);
    if (!car) return;
    // current counts from 0, so 5 + current is the tag of this car's use button.
    car->removeChildByTag(5 + current);
    if (car->getChildByTag(kTagFlag)) return;
    eng::Sprite* flag = shopui::frameSprite("xuanze.png", "newShopUI.plist");
    flag->setPosition(current == 1 ? eng::Vec2{100, 105} : eng::Vec2{90, 105});
    car->addChild(flag, 11, kTagFlag);
}

void CCarUpdateLayer::useCar(int tag) {
    const int car = tag - 4;  // 1..3
    if (!carUnlocked(car)) return;
    m_currentCar = car - 1;
    UserInfo::shardUserInfo()->setCurrentCar(m_currentCar);  // the next battle takes it
    // Going from car 1 to car 2 arrives with tag 6: car 2 swaps its button for the flag here, and
    // the loop below gives car 1 a use button, which removes its old flag. Locked cars are passed
    // over and keep their unlock button.
    addUseCarFlag(m_currentCar);
    for (int other = 1; other <= 3; ++other)
        if (other != car && carUnlocked(other) && carNode(other)) addUseBtn(carNode(other), 4 + other);
}

void CCarUpdateLayer::unlockCar(int tag) {
    // An unknown tag becomes 0 and is dropped, as is a repeated tap on a car already unlocked.
    const int car = tag == 1010 ? 2 : tag == 1011 ? 3 : 0;
    if (!car || carUnlocked(car)) return;
    COST_UNLOCK = car == 2 ? 80 : 100;
    UserInfo* user = UserInfo::shardUserInfo();
    // The unlock is handed over as a callback, and nothing on screen changes unless payUnlock
    // reports success. user and car are captured by value, so the callback doesn't depend on these
    // locals.
    if (!payUnlock(COST_UNLOCK, 58, car == 2 ? "Sj1058" : "Sj1049", [user, car] { user->unlockCar(car); })) return;
    (car == 2 ? m_laoyecheUnlocked : m_falaliUnlocked) = 1;
    if (eng::Node* node = carNode(car)) {
        node->removeChildByTag(tag);
        // The new car only gets a use button; the car in use stays the same until the player taps
        // it.
        addUseBtn(node, 4 + car);
    }
    if (CUpdateOK* card = CUpdateOK::createUpdateOKLayer("机车解锁成功，现在可以更换角\n色上阵了！", "解锁成功")) {
        if (card->m_backNode) {
            auto* ani = BubbleAnimations::create();
            ani->myInit(BubbleAnimations::kSkeleton, car == 2 ? "laoyecheA" : "falaliA", car == 2 ? "laoyeche" : "falali",
                        BubbleAnimations::kLoop, false);
            ani->changeAni(car == 2 ? "laoyeche" : "car01", true);
            ani->setScale(1.3f);
            ani->setPosition({0, -65});
            card->m_backNode->addChild(ani);
        }
        addChild(card, 30);
    }
}

void CCarUpdateLayer::onUpdateCallback(int tag) {
    // Track buttons are tagged 1000 plus the track number, so 1005 is track 5, the speed of car 2.
    // Other tags are ignored.
    const int t = tag - 1000;
    if (t < 0 || t >= static_cast<int>(m_tracks.size())) return;
    removeChildByTag(kTagMessagePad);
    if (t >= 4 && t <= 7 && !m_laoyecheUnlocked) return message("请解锁老爷车!");
    if (t >= 8 && !m_falaliUnlocked) return message("请解锁法拉利!");
    if (coinsShort(t)) return;
    // Level 8 can still be raised with coins; 9 counts as full.
    if (level(t) > 8) return message("已经满级!");
    payCoinUpgrade(t);
}

void CCarUpdateLayer::onFullCallback(int tag) {
    const int t = tag - 1000;
    if (t < 0 || t >= static_cast<int>(m_tracks.size())) return;
    removeChildByTag(kTagMessagePad);
    if (t >= 4 && t <= 7 && !m_laoyecheUnlocked) return message("请解锁老爷车!");
    if (t >= 8 && !m_falaliUnlocked) return message("请解锁法拉利!");
    if (level(t) >= kMaxLevel) return message("已经满级!");
    if (diamondsShort(t)) return;
    payFullUpgrade(t);
}

void CCarUpdateLayer::onLefOrRighttBtnCallback(int tag) {
    removeChildByTag(kTagMessagePad);
    // Tag 100 steps forward, 1 to 2 to 3 to 1, and any other tag steps back: from 1, (1 + 1) % 3 +
    // 1 is 3.
    const int next = tag == 100 ? che % 3 + 1 : (che + 1) % 3 + 1;
    // Puts the chosen car in slot 0, at x = 110, and the rest after it in a ring. With next = 2
    // the cars land in slots 2, 0 and 1. Adding 3 keeps the remainder from going negative.
    for (int i = 0; i < 3; ++i)
        if (m_cars[i]) m_cars[i]->setPositionX(110.f + 220.f * static_cast<float>((i - (next - 1) + 3) % 3));
    changeCarState(next);
}

void CCarUpdateLayer::changeCarState(int car) {
    // The clamp keeps the text and panel indexes within their three entries.
    che = std::clamp(car, 1, 3);
    setText(m_desLabel, kCarTexts[che - 1]);
    for (int i = 0; i < 3; ++i)
        if (m_panels[i]) m_panels[i]->setVisible(i == che - 1);
}

void CCarUpdateLayer::onIndrolduceBtnCallback(int tag) {
    const int i = tag - 100;
    if (i < 0 || i >= 6) return;
    // An open pad is reused with new text, so tapping several info buttons doesn't stack pads.
    auto* pad = dynamic_cast<CIntroducePad*>(getChildByTag(kTagMessagePad));
    if (pad) pad->setText(kDescriptions[i]);
    else {
        pad = CIntroducePad::createWithText(kDescriptions[i], false, 320, 0);
        pad->setMyAnch({0, 0.5f});
        addChild(pad, 20, kTagMessagePad);
    }
    pad->setPosition({320, 420});
}
