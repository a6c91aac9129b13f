/*
 * Builds the panel that states a level's goal and plays its entrance. textFor picks the wording,
 * and the createTarget variants pass it to myInit, which lays out frame, title, text and, for
 * story levels, a box of goal icons. Whatever should draw the eye is collected in m_pulsing;
 * myAction then slides the panel in, pulses those nodes one after another and at the end sets
 * m_closable, without which closeBtnCallback does nothing.
 */
#include "battle/CtargetDescription.h"

#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/DigitLabel.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace {
// The panel is autoreleased before it is filled, so it lasts only if the caller adds it to a node
// or retains it.
template <class... Args>
CtargetDescription* make(Args&&... args) {
    auto* p = new CtargetDescription();
    p->autorelease();
    return p;
}

// The two factors cancel out, so a node returns to its own scale: the key goes from 1.5 to 1.8 and
// back. Each call makes a new action, because one action can't run on several nodes.
eng::Action* pulse() {
    return eng::Sequence::create(eng::ScaleBy::create(0.2f, 1.2f), eng::ScaleBy::create(0.2f, 1 / 1.2f));
}
}  // namespace

// Endless and counter-attack are settled first and ignore the other two arguments. The line breaks
// are placed by hand to fit the frame, so a changed text needs new ones.
std::string CtargetDescription::textFor(int playModel, int gameModel, bool hasTargets) {
    if (playModel == MainGameLayer::kModeEndless)
        return "在被僵尸咬死之前尽量多的消除泡\n泡。在世界排行中证明自己的势力。\n这个模式里僵尸多的数不清哦！";
    if (playModel == MainGameLayer::kModeCounter)
        return "尽量多的消除泡泡，可以给机车补\n充燃料撞倒僵尸！争夺僵尸王牌杀\n手称号。如果燃料不足可就惨喽！";
    switch (gameModel) {
        case MainGameLayer::kModelStep:
            return hasTargets ? "限定步数内获得一星评价，\n并且击落足够数量下面的目\n标。" : "限定步数内获得过关分数，\n保证至少获得一颗星";
        case MainGameLayer::kModelTime:
            return hasTargets ? "限定时间内获得一星评价，\n并且至少击落足够数量下面\n的目标。"
                              : "限定时间内获得过关分数，保\n证至少获得一颗星。";
        case MainGameLayer::kModelColor: {
            std::string t = "保证角色不被僵尸感染，并跑到\n路线终点。要注意尽量用同样的\n泡泡才能更快击倒僵尸！";
            return hasTargets ? t + "\n并且击落下面的目标。" : t;
        }
        // Mentions targets below without asking hasTargets: for kModelGeneral, addContents always
        // draws a key there.
        default: return "保证角色不被僵尸感染，\n并且击落下面的目标。";
    }
}

// The variant without icons: with story off, myInit adds no inner box and centres the text, and
// the model passed here has no effect.
CtargetDescription* CtargetDescription::createTarget(const std::string& text) {
    auto* p = make();
    p->myInit(false, MainGameLayer::kModelGeneral, text, {});
    return p;
}

CtargetDescription* CtargetDescription::createTarget(int gameModel, const std::string& text) {
    auto* p = make();
    p->myInit(true, gameModel, text, {});
    return p;
}

CtargetDescription* CtargetDescription::createTarget(int gameModel, const std::string& text,
                                                     const std::vector<STEPMAP>& targets, float) {
    auto* p = make();
    p->myInit(true, gameModel, text, targets);
    return p;
}

// All places are fractions of the 520 by 400 frame. The icon box is centred at y = 120 and reaches
// up to 185, or to 225 in the taller colour version; the text is therefore centred at 264 or 280,
// and at 200 when there is no box.
bool CtargetDescription::myInit(bool story, int gameModel, const std::string& text, const std::vector<STEPMAP>& targets) {
    m_story = story;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::NineSliceSprite* frame = eng::NineSliceSprite::create("kuang_two.png");
    frame->setContentSize({520, 400});
    frame->setPosition({win.width / 2, win.height / 2});
    addChild(frame, 0, kTagFrame);
    const eng::Size f = frame->getContentSize();
    const bool chase = gameModel == MainGameLayer::kModelColor;
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The sheet is read only if its frame isn't cached yet; should the frame still be missing, the
    // box below falls back to a plain image file.
    if (!cache->getSpriteFrameByName("bagdise.png")) cache->addSpriteFramesWithFile("newShopUI.plist");
    if (story) {
        eng::NineSliceSprite* inner = eng::NineSliceSprite::createWithSpriteFrameName("bagdise.png");
        if (!inner) inner = eng::NineSliceSprite::create("bagdise.png");
        inner->setContentSize({370, chase ? 210.f : 130.f});
        inner->setPosition({f.width / 2, f.height * (chase ? 0.30f : 0.30f)});
        frame->addChild(inner, 1, kTagInner);
        addContents(inner, gameModel, targets);
        if (gameModel == MainGameLayer::kModelTime)
            if (eng::Sprite* clock = eng::Sprite::create("clock.png")) {
                clock->setPosition({f.width * 0.9f, f.height * 0.9f});
                frame->addChild(clock, 2, kTagClock);
            }
    }
    eng::BitmapLabel* title = eng::BitmapLabel::create("本关目标", "title_l.fnt");
    title->setPosition({f.width / 2, f.height * 0.92f});
    frame->addChild(title, 2);
    eng::BitmapLabel* label = eng::BitmapLabel::create(text, "DescriptionZi.fnt", 0, eng::TextHAlign::Center);
    label->setColor({110, 60, 20});
    label->setPosition({f.width / 2, f.height * (story ? (chase ? 0.70f : 0.66f) : 0.5f)});
    frame->addChild(label, 2);
    // Put in front although the icons were added earlier, so the text pulses first. The list must
    // be complete before myAction, which builds its steps from it.
    m_pulsing.insert(m_pulsing.begin(), label);
    myAction();
    return true;
}

// Chooses one of three contents: the key for kModelGeneral, an icon with a number for each target,
// or a single star with a 1 when there are no targets. A colour level without targets keeps the
// box empty.
void CtargetDescription::addContents(eng::Node* inner, int gameModel, const std::vector<STEPMAP>& targets) {
    const eng::Size s = inner->getContentSize();
    if (gameModel == MainGameLayer::kModelGeneral) {
        if (AllBubbles* key = AllBubbles::create(TYPE_BULLET, SKILL_KEY, false)) {
            key->setScale(1.5f);
            key->setPosition({s.width / 2, s.height / 2});
            inner->addChild(key, 1, kTagKey);
            m_pulsing.push_back(key);
        }
        return;
    }
    const std::size_t n = targets.size();
    for (std::size_t i = 0; i < n; ++i) {
        AllBubbles* b = AllBubbles::create(static_cast<BubleType>(targets[i].type), SKILL_PLAIN, false);
        if (!b) continue;  // a kind outside the colours shows no icon
        // Shares the middle 80 percent of the width equally. In the box of 370, two targets stand
        // at x = 111 and 259, and a single one at 185, the centre.
        b->setPosition({0.1f * s.width + 0.8f * s.width * (i + 0.5f) / n, s.height / 2});
        inner->addChild(b, 1, kTagTargetBase + targets[i].type);
        // The strip starts at '0', so ':' picks the glyph right after the ten digits.
        eng::Node* count = eng::DigitLabel::create(":" + std::to_string(targets[i].num), "shuliang_shuzi.png", 20, 23, '0');
        count->setPosition(b->getPosition() + eng::Vec2{40, -20});
        inner->addChild(count, 2);
        m_pulsing.push_back(b);
    }
    if (n > 0 || gameModel == MainGameLayer::kModelColor) return;
    eng::Node* star = BubbleAnimations::create(BubbleAnimations::kSkeleton, "xing", BubbleAnimations::kLoop);
    star->setPosition({s.width / 2 - 30, s.height / 2});
    inner->addChild(star, 1, kTagStar);
    // This strip starts at '/', one glyph before the digits, which makes ';' its glyph 12, counted
    // from 0.
    eng::Node* one = eng::DigitLabel::create(";1", "shuizi_02.png", 21, 24, '/');
    one->setPosition(star->getPosition() + eng::Vec2{55, -20});
    inner->addChild(one, 2);
    m_pulsing.push_back(star);
}

// The moves are relative and add up to -200, so the start at 200 is what brings the panel to rest
// at 0, after a bounce to 50.
void CtargetDescription::myAction() {
    setPositionY(200);
    std::vector<eng::FiniteTimeAction*> steps{eng::MoveBy::create(0.2f, {0, -200}), eng::MoveBy::create(0.1f, {0, 50}),
                                              eng::MoveBy::create(0.1f, {0, -50}),
                                              eng::CallFunc::create([this] {
                                                  eng::Node* frame = getChildByTag(kTagFrame);
                                                  eng::Node* cat = BubbleAnimations::create(
                                                      BubbleAnimations::kSkeleton, "jineng", BubbleAnimations::kLoop);
                                                  cat->setScale(0.7f);
                                                  cat->setPosition({frame->getContentSize().width - 40,
                                                                    frame->getContentSize().height * 0.25f});
                                                  frame->addChild(cat, 3);
                                              }),
                                              eng::DelayTime::create(0.5f)};
    for (eng::Node* n : m_pulsing) {
        // The pulse is created when its turn comes; made in advance, nothing would hold it until
        // then. The plain pointer is fine to keep, since the nodes sit inside the panel that runs
        // this sequence.
        steps.push_back(eng::CallFunc::create([n] { n->runAction(pulse()); }));
        // Shorter than the 0.4 seconds of a pulse, so neighbours overlap slightly. With the text
        // and two targets, the panel can be closed after 0.4 + 0.5 + 3 * 0.3 = 1.8 seconds.
        steps.push_back(eng::DelayTime::create(0.3f));
    }
    // The player has seen every target pulse: now a touch may close the panel.
    steps.push_back(eng::CallFunc::create([this] { m_closable = true; }));
    runAction(eng::Sequence::create(steps));
}

void CtargetDescription::closeBtnCallback() {
    if (!m_closable) return;
    // Moved into a local first, because the callback may remove the panel and with it m_callback
    // while it is still running. Without a callback nothing happens.
    if (auto callback = std::move(m_callback)) callback();
}
