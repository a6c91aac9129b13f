// The scripted lessons on the hint mask: levels 1 to 3, the aim line on level 8, the colour rule on
// level 9, the first visit to the open modes; and the item-slot pulses.
#include "battle/MainGameLayer.h"

#include "battle/AllZoombies.h"
#include "battle/BoardBubbles.h"
#include "common/BubbleAnimations.h"
#include "common/zhezhaoLayer.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "profile/UserInfo.h"

using eng::Vec2;

namespace {
// Runs the scripted lessons as a state machine over m_teachStep, where 0 means no lesson.
// startLessons picks the first step, teachStep pauses the battle and shows a step, and teachHandle
// ends it and sets the next. Some steps wait for play itself: the small lesson hooks and
// boardStateTutorial move on when a swap, tap, bite, death or settled shot fits the step, while
// aimAllowed and fireAllowed hold back touches that do not. The rest pulses the item slots and
// shows the bubble a chest reveals, with clearCatSay finishing that level.
eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }

eng::Sprite* skipButton() {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The sheet is loaded when the frame is not cached yet. Both ways of creating the sprite can
    // fail, so callers test the result for null.
    if (!cache->getSpriteFrameByName("tiaoguo.png")) cache->addSpriteFramesWithFile("loginUI.plist");
    if (eng::Sprite* skip = eng::Sprite::createWithSpriteFrameName("tiaoguo.png")) return skip;
    return eng::Sprite::create("tiaoguo.png");  // the placeholder, so the lesson can still be left
}
}  // namespace

// --- helpers -------------------------------------------------------------------------------------

void MainGameLayer::lessonPause(bool paused) {
    // pauseAll and resumeAll run on a change of state alone, so a step may ask for a pause again,
    // as 1001 does on showing and on ending, without pausing twice.
    if (paused == m_lessonPaused) return;
    m_lessonPaused = paused;
    if (paused) pauseAll();
    else resumeAll();
}

Vec2 MainGameLayer::lessonCell(int rowOffset, int column) const {
    // The cell's centre, whether or not a bubble sits there; a row above the board counts as row 0.
    const int row = std::clamp(m_allRow + rowOffset, 0, grid::kRows - 1);
    return m_allBubbleNode->convertToWorldSpace(getPosByRowAndColByNode({row, column}));
}

eng::Node* MainGameLayer::showLessonMask(int type, float scale, Vec2 at, int tag, int skipTag, bool flip, Vec2 skipAt) {
    // Kept for aimAllowed, which measures a touch against the point the mask shows.
    m_teachPoint = at;
    removeChildByTag(tag);
    zhezhaoLayer* mask = zhezhaoLayer::createZheZhaoLayer(at, scale, type, flip);
    if (!mask) return nullptr;
    addChild(mask, 1, tag);
    if (skipTag > 0) {
        // The button is a child of this layer, not of the mask, so it has its own tag and must be
        // removed separately.
        removeChildByTag(skipTag);
        if (eng::Sprite* skip = skipButton()) {
            const eng::Size win = winSize();
            skip->setPosition(skipAt.x >= 0 ? skipAt : Vec2{win.width - 80, 240});
            addChild(skip, 500, skipTag);
            // The step is captured when the mask is made, so m_teachStep must be set before this
            // call: 901 sets 902 first, and its button ends 902. The comparison makes a tap that
            // comes after the step has moved on do nothing.
            const int step = m_teachStep;
            mask->addButton(skip, [this, step] {
                if (m_teachStep == step) teachHandle(step);
            });
        }
    }
    return mask;
}

void MainGameLayer::removeLessonNodes(std::initializer_list<int> tags) {
    for (int t : tags) removeChildByTag(t);
}

bool MainGameLayer::lessonAimStep() const {
    // On these steps the aim must be near m_teachPoint, and the shot itself ends the step.
    return m_inTeach && (m_teachStep == 1003 || m_teachStep == 1006 || m_teachStep == 302 || m_teachStep == 305);
}

// --- the start --------------------------------------------------------------------------------

void MainGameLayer::startLessons() {
    if (m_lessonsSkipped) {
        m_teachStep = 0;
        return;
    }
    UserInfo* user = UserInfo::shardUserInfo();
    // Either mode replaces the level's own first step until its lesson has been seen.
    if (m_playModel == kModeEndless && !user->getNoEndTeach()) m_teachStep = 501;
    if (m_playModel == kModeCounter && !user->getCounterTeach()) m_teachStep = 601;
    if (m_teachStep == 901) {
        // This lesson waits for a shield to give its place. teachStep moves on to 902, so later
        // calls stop at the test.
        m_onShield = [this](Vec2 world) {
            if (m_teachStep != 901) return;
            m_teachPoint = world;
            teachStep(901);
        };
        return;
    }
    switch (m_teachStep) {
        case 1001:
        case 201:
        case 301:
        case 801:
        case 501:
        case 601: teachStep(m_teachStep); break;
        default: break;
    }
}

// --- showing a step -----------------------------------------------------------------------------

void MainGameLayer::teachStep(int step) {
    setPassEnabled(false);
    UserInfo* user = UserInfo::shardUserInfo();
    const bool levelLesson = step / 100 == 8 || step / 100 == 9;
    // With m_inTeach off and both mode lessons seen, just the 8xx and 9xx steps are still shown.
    if (!m_inTeach && user->getNoEndTeach() && user->getCounterTeach() && !levelLesson) return;
    const Vec2 head = m_headNode ? m_headNode->convertToWorldSpace({m_headNode->getContentSize().width / 2,
                                                                    m_headNode->getContentSize().height / 2})
                                 : Vec2{};
    const eng::Size win = winSize();
    m_teachStep = step;
    switch (step) {
        case 1001: {
            m_isMoving = false;
            lessonPause(true);
            // A zombie walks up to the car: its first bite goes on with the lesson.
            if (AllZoombies* z = AllZoombies::createWithGame(this, ZOOM_NV, 0.4f, true); z && m_zoomNode) {
                z->setPosition({210, 0});
                m_zoomNode->addChild(z, m_zoomNode->getZOrder() + 1);
                z->testSchedule();
            }
            showLessonMask(1001, 1, head, 211);
            break;
        }
        case 1004:
            lessonPause(true);
            showLessonMask(1003, 0, head, 214, 603);
            break;
        case 1005:
            lessonPause(true);
            m_teachStep = 1006;  // the next shot ends it
            showLessonMask(10, 0.6f, lessonCell(0, 4), 219);
            m_canTouch = true;
            break;
        case 201: {
            lessonPause(true);
            const Vec2 ready = m_readyBubble ? m_diNode->convertToWorldSpace(m_readyBubble->getPosition()) : head;
            // The mask shows both bubbles of a swap; the step ends in lessonSwapped.
            if (auto* mask = dynamic_cast<zhezhaoLayer*>(showLessonMask(5, 0.6f, ready, 301)); mask && m_waitBubble)
                mask->setTwoCircle(m_diNode->convertToWorldSpace(m_waitBubble->getPosition()), 0.6f);
            break;
        }
        case 301:
            showLessonMask(6, 0.6f, m_skillSlots[1] ? m_skillSlots[1]->getWorldPosition() : head, 401, 0, true);
            lessonPause(true);
            break;
        case 303:
            lessonPause(true);
            m_teachStep = 304;  // a tap on slot 3 ends it
            showLessonMask(7, 0.6f, m_skillSlots[2] ? m_skillSlots[2]->getWorldPosition() : head, 403);
            break;
        case 801:
            lessonPause(true);
            showLessonMask(13, 0, head, 508, 613);
            break;
        case 803:
            m_canTouch = true;
            lessonPause(true);
            showLessonMask(1004, 0, head, 512, 617);
            break;
        case 901: {
            lessonPause(true);
            m_teachStep = 902;  // its skip button ends it
            showLessonMask(15, 1, m_teachPoint, 509, 614);
            eng::Node* shield = makeAnimation(1, "dun", 0);
            shield->setPosition(convertToNodeSpace(m_teachPoint));
            addChild(shield, 500, 23231);
            m_canTouch = true;
            break;
        }
        case 501:
            lessonPause(true);
            showLessonMask(11, 0, head, 506, 609, false, {win.width - 80, 120});
            break;
        case 601:
            lessonPause(true);
            showLessonMask(12, 0, head, 507, 611);
            break;
        default: break;
    }
}

// --- ending a step ------------------------------------------------------------------------------

void MainGameLayer::teachHandle(int step) {
    setPassEnabled(false);
    UserInfo* user = UserInfo::shardUserInfo();
    const Vec2 head = m_headNode ? m_headNode->convertToWorldSpace({m_headNode->getContentSize().width / 2,
                                                                    m_headNode->getContentSize().height / 2})
                                 : Vec2{};
    // Passing was switched off above and comes back when the lesson is over, at step 0; a step
    // that waits for play keeps it off.
    auto finish = [this](int next) {
        m_teachStep = next;
        if (next == 0) setPassEnabled(true);
    };
    switch (step) {
        case 1001:
            removeChildByTag(211);
            lessonPause(true);
            m_teachStep = 1002;
            showLessonMask(1002, 1, head, 212, 601);
            break;
        case 1002:
            removeLessonNodes({212, 601});
            lessonPause(true);
            m_teachStep = 1003;
            showLessonMask(1, 0.6f, lessonCell(0, 4), 213);
            break;
        // aimAllowed has already resumed the battle, so there is no lessonPause(false) here. Step
        // 1004 shows its mask when a zombie dies.
        case 1003: removeChildByTag(213); finish(1004); break;
        case 1004:
            removeLessonNodes({214, 603});
            lessonPause(false);
            finish(1005);
            break;
        case 1006: removeChildByTag(219); finish(0); break;
        case 201:
            removeChildByTag(301);
            lessonPause(false);
            finish(0);
            break;
        case 301:
            removeChildByTag(401);
            m_teachStep = 302;
            // Two rows above m_allRow, column 4; the pause of 301 holds until aimAllowed accepts a
            // touch there.
            showLessonMask(1, 0.6f, lessonCell(-2, 4), 402);
            break;
        case 302: removeChildByTag(402); finish(303); break;
        case 304:
            removeChildByTag(403);
            m_teachStep = 305;
            showLessonMask(1, 0.6f, lessonCell(0, 3), 404);
            break;
        case 305: removeChildByTag(404); finish(0); break;
        case 801:
            removeLessonNodes({508, 613});
            lessonPause(false);
            m_catOwned = true;  // the sight line for the rest of the battle
            // Step 802 shows nothing; boardStateTutorial watches the board and goes on to 803.
            finish(802);
            break;
        case 803:
            removeLessonNodes({512, 617});
            lessonPause(false);
            user->setMiaozhunxianTeach(true);
            finish(0);
            break;
        case 902:
            removeLessonNodes({509, 614, 23231});
            m_teachStep = 903;
            showLessonMask(16, 0, head, 510, 615);
            break;
        case 903: {
            removeLessonNodes({510, 615});
            m_teachStep = 904;
            const Vec2 bar = m_zoomModelSp ? m_zoomModelSp->getWorldPosition() + Vec2{100, 0} : head;
            if (eng::Node* mask = showLessonMask(17, 1, bar, 511, 616)) mask->setZOrder(10);
            break;
        }
        case 904:
            removeLessonNodes({511, 616});
            lessonPause(false);
            user->setColorModelTeach(true);
            finish(0);
            break;
        case 501:
        case 601: {
            const bool endless = step == 501;
            // The first button goes but the mask stays, as the cat and the text are added to it;
            // removing the mask later takes them along.
            removeChildByTag(endless ? 609 : 611);
            eng::Node* mask = getChildByTag(endless ? 506 : 507);
            if (!mask) break;
            if (eng::Sprite* cat = eng::Sprite::create("xiaohuimao.png")) {
                cat->setAnchorPoint({0, 0});
                cat->setPosition({-300, -60});
                mask->addChild(cat, 5);
                cat->runAction(eng::MoveTo::create(0.2f, endless ? Vec2{-20, -60} : Vec2{0, 0}));
            }
            if (eng::Sprite* frame = eng::Sprite::create("duihuakuang.png")) {
                frame->setPosition({winSize().width / 2, 350});
                frame->setFlipX(true);
                mask->addChild(frame, 4);
                const char* text = endless ? "亲，你要帮帮大叔呀！这是\n一场永无止境的大逃亡呀！\n请让他能跑多远跑多远！"
                                           : "现在是我们一雪前耻的时候\n了！亲们跟着大叔冲呀！！！";
                eng::BitmapLabel* label = eng::BitmapLabel::create(text, "DescriptionZi.fnt");
                label->setPosition({frame->getContentSize().width / 2, frame->getContentSize().height * 0.65f});
                frame->addChild(label);
            }
            // Set before the new button is wired, which captures it as next: 501 turns to 502,
            // whose tap then runs the case below.
            m_teachStep = endless ? 502 : 602;
            if (auto* z = dynamic_cast<zhezhaoLayer*>(mask))
                if (eng::Sprite* skip = skipButton()) {
                    skip->setPosition({winSize().width - 80, endless ? 120.f : 240.f});
                    addChild(skip, 500, endless ? 610 : 612);
                    const int next = m_teachStep;
                    z->addButton(skip, [this, next] {
                        if (m_teachStep == next) teachHandle(next);
                    });
                }
            break;
        }
        case 502:
        case 602:
            removeLessonNodes(step == 502 ? std::initializer_list<int>{506, 610} : std::initializer_list<int>{507, 612});
            lessonPause(false);
            // The saved flag keeps startLessons from setting this step again and opens aiming in
            // aimAllowed.
            if (step == 502) user->setNoEndTeach(true);
            else user->setCounterTeach(true);
            finish(0);
            break;
        default: break;
    }
}

// --- touches and board states the steps wait for ---------------------------------------------------

bool MainGameLayer::aimAllowed(Vec2 world) {
    if (m_teachStep == 0) return true;
    if (m_inTeach) {
        if (lessonAimStep()) {
            // A touch farther out is refused; one inside the radius resumes the battle, so that
            // the shot can fly.
            if (world.distance(m_teachPoint) > kLessonAimRadius) return false;
            lessonPause(false);
            return true;
        }
        // Aiming is let through on the other steps, but fireAllowed may still hold the shot back.
        return m_teachStep != 1001 && m_teachStep != 201;
    }
    UserInfo* user = UserInfo::shardUserInfo();
    if (m_playModel == kModeEndless) return user->getNoEndTeach();
    if (m_playModel == kModeCounter) return user->getCounterTeach();
    switch (m_teachStep) {
        // 802 and 901 stay out of this list: they wait while the battle is played.
        case 801: case 803: case 902: case 903: case 904: return false;
        default: return true;
    }
}

bool MainGameLayer::fireAllowed() {
    if (!m_inTeach || m_teachStep == 0) return true;
    switch (m_teachStep) {
        // These steps end by a button or an item tap, not by a shot.
        case 1002: case 1004: case 301: case 304: return false;
        default: break;
    }
    // The shot at the step's target ends the step.
    if (lessonAimStep()) teachHandle(m_teachStep);
    return true;
}

// Refused through steps 1001 to 1006 while m_inTeach is set; step 201 must stay open, or
// lessonSwapped could not end it.
bool MainGameLayer::swapAllowed() { return !(m_inTeach && m_teachStep >= 1001 && m_teachStep <= 1006); }

void MainGameLayer::lessonSwapped() {
    if (m_teachStep == 201) teachHandle(201);
}

void MainGameLayer::lessonItemTapped(int slotTag) {
    // A tap on another slot does not move the lesson: 301 answers to tag 3002, 304 to 3003.
    if (m_teachStep == 301 && slotTag == 3002) teachHandle(301);
    else if (m_teachStep == 304 && slotTag == 3003) teachHandle(304);
}

void MainGameLayer::lessonHeroBitten() {
    if (m_teachStep == 1001) teachHandle(1001);
}

void MainGameLayer::lessonZombieDied() {
    // The tag check lets the first death show the mask; further deaths while it is up are ignored.
    if (m_teachStep == 1004 && !getChildByTag(214)) teachStep(1004);
}

void MainGameLayer::lessonAfterShot() {
    // Step 1005 is held until a shot leaves m_allRow at 0; the slot hints below are checked with
    // or without a lesson.
    if (m_inTeach && m_teachStep == 1005 && m_allRow == 0) teachStep(1005);
    panduanTishi();
}

void MainGameLayer::boardStateTutorial() {
    // Only once the shot that made the board so has settled: the step pauses the battle, and a
    // resolution paused half-way would keep the launcher (and the slot the step asks for) shut.
    if (m_inTeach && m_teachStep == 303 && m_allRow == 3 && m_linkRow <= 2 && isReadyToShoot()) teachStep(303);
    if (m_teachStep == 802 && m_allRow <= 16 && m_diNode && !m_diNode->getChildByTag(kTagBlockLayer)) teachStep(803);
}

// The cat's warnings go by themselves after three seconds; a tap has nothing left to close.
void MainGameLayer::closeCatSpeech(Vec2) {}

// --- item slot pulses ------------------------------------------------------------------------------

// Every tenth bubble drawn: a "tap me" marker bobs over item slot 1 or 3 when it holds an item.
void MainGameLayer::dianWoAni() {
    if (!m_skillNode || m_skillNode->getChildByTag(440)) return;
    // below(2) gives 0 or 1, so slot 1 or slot 3 is tried; if that one holds no item, the other is
    // not tried.
    eng::Node* slot = m_skillSlots[eng::Random::instance().below(2) ? 2 : 0];
    if (!slot || !slot->getChildByTag(201)) return;
    eng::Sprite* marker = eng::Sprite::create("dianwo.png");
    if (!marker) return;
    marker->setPosition(slot->getPosition() + Vec2{0, 70});
    m_skillNode->addChild(marker, 20, 440);
    // Two bobs of 0.6 s and a rest of 1 s: the marker lasts 2.2 s.
    auto* bob = eng::Sequence::create(eng::MoveBy::create(0.3f, {0, 15}), eng::MoveBy::create(0.3f, {0, -15}));
    marker->runAction(eng::Sequence::create(bob, bob->clone(), eng::DelayTime::create(1), eng::RemoveSelf::create()));
}

void MainGameLayer::skillTishi(int slot) {
    // m_slotHint keeps a pulse from being started on top of itself; slots count from 1, the array
    // from 0.
    if (slot < 1 || slot > 4 || m_slotHint[slot - 1] || !m_skillNode) return;
    if (static_cast<int>(m_skillNode->getChildrenCount()) < slot) return;
    m_slotHint[slot - 1] = true;
    // The slot is found by its place among the children, so m_skillNode must keep the four slots
    // first.
    eng::Node* node = m_skillNode->getChildren()[slot - 1];
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.4f, 1.2f), eng::ScaleTo::create(0.4f, 1.0f), eng::DelayTime::create(0.2f))));
}

void MainGameLayer::removeTishi(int slot) {
    if (slot < 1 || slot > 4 || !m_skillNode || static_cast<int>(m_skillNode->getChildrenCount()) < slot) return;
    eng::Node* node = m_skillNode->getChildren()[slot - 1];
    // Stops all actions of the slot, not just the pulse. The scale is put back because a pulse can
    // be cut off anywhere between 1.0 and 1.2.
    node->stopAllActions();
    node->setScale(1);
    m_slotHint[slot - 1] = false;
}

void MainGameLayer::panduanTishi() {
    // Below 9 rows the hints are cleared first, so with 20 bubbles or more slots 2 and 4 start
    // their pulse anew on each call; from 9 rows up a running pulse carries on.
    if (m_boardRow < 9) {
        for (int s = 1; s <= 4; ++s) removeTishi(s);
        if (m_listBubble.size() >= 20) {
            skillTishi(2);
            skillTishi(4);
        }
        return;
    }
    for (int s = 1; s <= 4; ++s) skillTishi(s);
}

// --- the new bubble a chest reveals ----------------------------------------------------------------

namespace {
// Ties a level to the bubble its chest reveals; name is added to the text in the speech frame.
struct NewBubble {
    int level;
    BubbleSkill skill;
    const char* name;
};
// Each level appears once, so newBulletTagZhuanhuan, which takes the first match, and
// openKeyChest, which takes the last, agree: level 8 is SKILL_FANZHI for both. A new row needs a
// level not yet in use.
constexpr NewBubble kNewBubbles[] = {
    {5, SKILL_SHIHUA, "石头泡泡"},        {6, SKILL_BIANSE, "变色泡泡"},     {8, SKILL_FANZHI, "繁殖泡泡"},
    {10, SKILL_BOMBBLT, "炸弹泡泡"},      {12, SKILL_CILI, "磁力泡泡"},      {18, SKILL_MOPING, "魔瓶泡泡"},
    {21, SKILL_NITROGENBLT, "氮气泡泡"},  {23, SKILL_COLORCHANGE_BOARD, "万能泡泡"}, {38, SKILL_X2, "攻击x2泡泡"},
    {44, SKILL_MUBAN_CHANGE, "变木桶泡泡"}, {47, SKILL_BLOOD_BOARD, "加血泡泡"}, {55, SKILL_BANZI, "扳手泡泡"}};
// Nodes put up under these tags by openKeyChest are removed as a set by clearCatSay; a new node
// needs its tag in both.
constexpr int kTagChest = 19019, kTagNewBubble = 19020, kTagChestMask = 19021;
constexpr int kTagChestSkip = 606, kTagChestSay = 607, kTagChestCat = 608;
}  // namespace

BubbleSkill MainGameLayer::newBulletTagZhuanhuan(int level) {
    for (const NewBubble& n : kNewBubbles)
        if (n.level == level) return n.skill;
    return SKILL_PLAIN;
}

bool MainGameLayer::openKeyChest() {
    const NewBubble* found = nullptr;
    for (const NewBubble& n : kNewBubbles)
        if (n.level == m_level) found = &n;
    // False comes back before anything is paused or added, so the caller can go on as if there
    // were no chest.
    if (!found) return false;
    const eng::Size win = winSize();
    const Vec2 centre = convertToNodeSpace({win.width / 2, win.height / 2});
    pauseAll();  // the road waits while the player reads; clearCatSay resumes it
    removeChildByTag(kTagChest);
    if (eng::Sprite* chest = eng::Sprite::create("baoxiang_2.png")) {
        chest->setPosition(centre);
        addChild(chest, 10, kTagChest);
    }
    if (BoardBubbles* bubble = BoardBubbles::create(TYPE_BULLET, found->skill)) {
        bubble->setPosition(centre);
        addChild(bubble, 11, kTagNewBubble);
        bubble->runAction(eng::Spawn::create(eng::MoveBy::create(0.5f, {0, 80}), eng::ScaleTo::create(0.5f, 2)));
    }
    // The cat tells what was found; its skip button wins the level.
    eng::Node* cat = makeAnimation(1, "jineng", 0);
    cat->setPosition({win.width - 90, 100});
    addChild(cat, 5, kTagChestCat);
    if (eng::Sprite* frame = eng::Sprite::create("duihuakuang.png")) {
        frame->setPosition({win.width / 2, 200});
        addChild(frame, 4, kTagChestSay);
        eng::BitmapLabel* say =
            eng::BitmapLabel::create(std::string("恭喜你!发现了一个新\n泡泡--") + found->name, "DescriptionZi.fnt");
        say->setPosition({frame->getContentSize().width / 2, frame->getContentSize().height * 0.65f});
        frame->addChild(say);
    }
    // A mask without a hole keeps every touch but the skip button's from the paused battle.
    zhezhaoLayer* mask = zhezhaoLayer::createZheZhaoLayer({win.width / 2, win.height / 2}, 0, 1001);
    if (mask) addChild(mask, 1, kTagChestMask);
    if (eng::Sprite* skip = skipButton()) {
        skip->setPosition({win.width - 80, 240});
        addChild(skip, 10, kTagChestSkip);
        if (mask) mask->addButton(skip, [this] { clearCatSay(); });
    }
    m_canTouch = true;
    eng::log("chest of level %d shows its new bubble", m_level);
    return true;
}

void MainGameLayer::clearCatSay() {
    // m_showChest makes this run once, however often the button is tapped. openKeyChest does not
    // raise it, so it must be up before the tap or the battle stays paused.
    if (!m_showChest) return;
    m_showChest = false;
    UserInfo::shardUserInfo()->setTishi(m_level);
    removeLessonNodes({kTagChestSkip, kTagChestSay, kTagChestCat, kTagChest, kTagNewBubble, kTagChestMask});
    // Resumed first, then decided: finishByKey is called on a battle that is no longer paused.
    resumeAll();
    // The key was taken: the level is decided as any key level is.
    finishByKey();
}
