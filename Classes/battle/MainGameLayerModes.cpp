// The level's model: the goal shown before the battle, targets, step and time limits, the chase
// road, stars, the start countdown and the bonus count that comes before a step or time win.
#include "battle/MainGameLayer.h"

#include <algorithm>

#include "battle/CtargetDescription.h"
#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "common/ParticleMaker.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/DigitLabel.h"
#include "engine/sprite/ProgressBar.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/LabelText.h"
#include "profile/UserInfo.h"

using eng::Vec2;

namespace {
eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }

// The ring that draws the eye to the step count or the clock: over the battle while the goal panel
// is up, then on the count itself when the limit runs short.
constexpr int kTagLimitHint = 111, kTagLabelHint = 1;
void addLimitHint(eng::Node* parent, Vec2 at, int z, int tag) {
    // A parent carries at most one hint per tag, so callers may ask again freely. A null parent is
    // ignored.
    if (!parent || parent->getChildByTag(tag)) return;
    eng::Node* hint = MainGameLayer::makeAnimation(1, "bushutishi", 0, "cili");
    hint->setPosition(at);
    parent->addChild(hint, z, tag);
}

// Grows by `by` and back forever, resting between.
eng::Action* pulseForever(float by, float half, float rest) {
    // ScaleTo sets the scale itself and comes back to 1, so this suits nodes that rest at full
    // size. With 1.5, 0.4 and 0.5 one beat lasts 1.3 seconds. It runs until the node's actions are
    // stopped.
    return eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(half, by), eng::ScaleTo::create(half, 1.0f),
                                                            eng::DelayTime::create(rest)));
}
}  // namespace

int MainGameLayer::starsForScore(double score, const std::array<float, 4>& f) {
    // Factors are read as floats (0.6 is 0.6000000238): half a point of slack keeps a score of
    // exactly 6000 at the star it reaches. Scores are whole points.
    const double s = score + 0.5;
    // The highest star is tested first, so the factors must rise from f[0] to f[2]. f[3] gives no
    // star; it is the scale of the star bar.
    if (s >= f[2] * 10000.0) return 3;
    if (s >= f[1] * 10000.0) return 2;
    if (s >= f[0] * 10000.0) return 1;
    return 0;
}

// --- set-up of each model --------------------------------------------------------------------

void MainGameLayer::startModel() {
    // Only the story has a level model; the other modes leave here without targets or star bar.
    if (m_playModel != kModeStory) return;
    // Targets are added up per colour, so two entries of the same colour become one count. Index 0
    // stays unused, since colours run from 1 to 6.
    m_targetLeft = {};
    for (const STEPMAP& t : m_targetVec)
        if (t.type >= 1 && t.type <= 6) m_targetLeft[t.type] += t.num;
    switch (m_levelModel) {
        case kModelStep: initStepMode(); break;
        case kModelTime: initTimeModel(); break;
        case kModelColor: initColorModel(); break;
        default: initGeneralModel(); break;
    }
    // The general model is left out because initGeneralModel puts its own icon in the frame.
    if (m_levelModel != kModelGeneral) {
        // Target icons with their counts, spread over the target frame.
        const std::size_t n = m_targetVec.size();
        const Vec2 frame = m_mubiaobg ? m_mubiaobg->getPosition() : Vec2{195, 50};
        const float width = m_mubiaobg ? m_mubiaobg->getContentSize().width : 120;
        // The counts go in after every icon, so a count that reaches the next icon stays readable.
        std::vector<eng::Node*> counts;
        for (std::size_t i = 0; i < n && m_headNode; ++i) {
            const STEPMAP& t = m_targetVec[i];
            AllBubbles* icon = AllBubbles::create(static_cast<BubleType>(t.type), SKILL_PLAIN, false);
            if (!icon) continue;
            icon->setScale(0.6f);
            // The frame is cut into n equal parts with an icon in the middle of each. Two targets
            // in a width of 120 stand 30 to the left and 30 to the right of the centre.
            icon->setPosition({frame.x + ((i + 0.5f) / n - 0.5f) * width, frame.y - 8});
            m_headNode->addChild(icon, 3);
            eng::Node* count = eng::DigitLabel::create(std::to_string(t.num), "shuliang_shuzi.png", 20, 23, '0');
            count->setScale(0.7f);
            count->setAnchorPoint({0.5f, 1});
            count->setPosition(icon->getPosition() + Vec2{20, 0});
            // The tag ties three places together: targetBubbleArrived finds the label by it to
            // rewrite the count, and TargetBubbleAction finds it as the landing place of the
            // flying icon.
            count->setTag(4000 + t.type);
            counts.push_back(count);
        }
        for (eng::Node* count : counts) m_headNode->addChild(count, 3, count->getTag());
        // A step or time level without colour targets shows a single star as its goal, since its
        // win still asks for one. Tag 4008 is where the star from the goal panel lands.
        if (n == 0 && m_levelModel != kModelColor && m_headNode) {
            eng::Node* star = makeAnimation(1, "xing", 0);
            star->setScale(0.6f);
            star->setPosition({frame.x - 20, frame.y - 8});
            m_headNode->addChild(star, 3, 4008);
            eng::Node* one = eng::DigitLabel::create(";1", "shuizi_02.png", 21, 24, '/');
            one->setAnchorPoint({0, 0.5f});
            one->setPosition(star->getPosition() + Vec2{20, 0});
            m_headNode->addChild(one, 3, 4009);
        }
    }
    // The star bar under the score: the fill is the score against t4, the marks sit at t1..t3.
    if (m_headNode && !m_starBar) {
        eng::Sprite* back = eng::Sprite::create("xingtiao_di.png");
        eng::Sprite* fill = eng::Sprite::create("xingtiao.png");
        if (back && fill) {
            back->setPosition({320, 12});
            m_headNode->addChild(back, 2);
            auto* bar = eng::ProgressBar::create(fill);
            bar->setAnchorPoint({0.5f, 0.5f});
            bar->setPosition({back->getContentSize().width / 2, back->getContentSize().height / 2});
            back->addChild(bar, 1);
            m_starBar = bar;
            const float w = back->getContentSize().width;
            // A top factor of 0 is replaced by 1 to avoid dividing by zero.
            const float top = m_thresholds[3] > 0 ? m_thresholds[3] : 1;
            for (int i = 0; i < 3; ++i) {
                eng::Sprite* mark = eng::Sprite::create("xingtiao_xing.png");
                if (!mark) continue;
                // A mark at 0.6 with a top of 1.2 stands at half the bar's width. The cap keeps a
                // factor above the top on the right end.
                mark->setPosition({w * std::min(1.0f, m_thresholds[i] / top), back->getContentSize().height / 2});
                // updateStars looks the marks up by these tags, kTagStarMark for the first star
                // and one more for each further star.
                back->addChild(mark, 2, kTagStarMark + i);
            }
        }
    }
    updateStars();
}

// The goal here is the key, so neither steps nor a clock are shown.
void MainGameLayer::initGeneralModel() {
    for (eng::Node* n : {m_stepbg, m_clock})
        if (n) n->setVisible(false);
    if (!m_headNode || !m_mubiaobg) return;
    AllBubbles* key = AllBubbles::create(TYPE_BULLET, SKILL_KEY, false);
    if (!key) return;
    key->setScale(0.6f);
    key->setPosition(m_mubiaobg->getPosition() - Vec2{0, 8});
    // The key that flies out of the goal panel carries the same tag 4007 and lands here.
    m_headNode->addChild(key, 3, 4007);
}

void MainGameLayer::initStepMode() {
    if (m_stepbg) m_stepbg->setVisible(true);
    if (m_clock) m_clock->setVisible(false);
    // Fills the label before the battle starts; the hint is then placed over it.
    showStepsLeft();
    // The hint is a child of the layer, so the label's position is converted from the header. Its
    // depth of 111 puts it above the cover and the goal panel, and removeTargetDes takes it away.
    if (m_stepLabel) addLimitHint(this, convertToNodeSpace(m_stepLabel->getWorldPosition()), 111, kTagLimitHint);
}

void MainGameLayer::initTimeModel() {
    if (m_stepbg) m_stepbg->setVisible(false);
    if (m_clock) m_clock->setVisible(true);
    // Set before the check below, so the time limit holds even when there is no header to show it
    // in.
    m_leftTime = m_timeLimit;
    if (!m_headNode || !m_clock) return;
    // The picture's characters start at '/', which puts the digits and the ':' of the clock text
    // within its range.
    m_timeLabel = eng::DigitLabel::create("0:00", "shuizi_02.png", 21, 24, '/');
    m_timeLabel->setAnchorPoint({0, 0.5f});
    m_timeLabel->setPosition(m_clock->getPosition() + Vec2{20, 0});
    m_headNode->addChild(m_timeLabel, 3, kTagCountLabel);
    m_clock->setScale(0.6f);
    // The label was placed from the clock's old position. Moving the clock 30 to the left
    // afterwards leaves 50 between the two, so the order of these steps matters.
    m_clock->setPositionX(m_clock->getPositionX() - 30);
    showTimeLeft();
    addLimitHint(this, convertToNodeSpace(m_timeLabel->getWorldPosition()) + Vec2{20, 10}, 111, kTagLimitHint);
}

void MainGameLayer::initColorModel() {
    for (eng::Node* n : {m_stepbg, m_clock})
        if (n) n->setVisible(false);
    // The road bar and the marker on it, which addDistance moves as the car advances.
    if (m_zoomModelSp) m_zoomModelSp->setVisible(true);
    if (m_touSp) m_touSp->setVisible(true);
}

void MainGameLayer::showTimeLeft() {
    const int t = std::max(0, m_leftTime);
    // 75 is shown as 1:15 and 9 as 0:09. A time below zero shows as 0:00.
    if (m_timeLabel) setLabelText(m_timeLabel, eng::format("%d:%.2d", t / 60, t % 60));
}

// --- stars and colour targets ------------------------------------------------------------------

void MainGameLayer::updateStars() {
    // Brings the star bar in line with m_score and lights the stars newly reached. It may be
    // called as often as wanted: a star already counted in m_starNum is not lit again.
    if (m_playModel != kModeStory) return;
    // A level whose factors are all zero still gets a bar: it is simply full.
    const double top = m_maxScore > 0 ? m_maxScore : 1;
    if (auto* bar = dynamic_cast<eng::ProgressBar*>(m_starBar))
        bar->setPercentage(static_cast<float>(std::min(100.0, m_score / top * 100)));
    // Stars are never taken back, even if the score should fall below a threshold.
    const int stars = std::max(m_starNum, starsForScore(m_score, m_thresholds));
    // One jump in score can pass several thresholds. Going from 0 to 2 stars lights both the first
    // and the second mark.
    for (int s = m_starNum + 1; s <= stars; ++s) {
        // The marks are siblings of the fill under the bar's background, hence the step up to the
        // parent.
        eng::Node* mark = m_starBar ? m_starBar->getParent()->getChildByTag(kTagStarMark + s - 1) : nullptr;
        if (!mark) continue;
        auto* glow = dynamic_cast<BubbleAnimations*>(makeAnimation(1, "xingtiaoxing", 0));
        glow->setPosition({mark->getContentSize().width / 2, mark->getContentSize().height / 2});
        glow->runTwoAni("chuxian", "faguang", true);
        mark->addChild(glow);
    }
    m_starNum = stars;
}

bool MainGameLayer::takeColourTarget(int colour) {
    // Tells whether a bubble of this colour counts towards the goal and, if so, books it at once.
    // The label changes only later, in targetBubbleArrived, so m_targetLeft can be ahead of what
    // the header shows. Colours outside 1 to 6 and colours already complete are refused.
    if (m_playModel != kModeStory || colour < 1 || colour > 6 || m_targetLeft[colour] <= 0) return false;
    --m_targetLeft[colour];
    return true;
}

// Also true when the level has no colour targets at all, because the sum is then 0.
bool MainGameLayer::targetsDone() const {
    int left = 0;
    for (int c = 1; c <= 6; ++c) left += m_targetLeft[c];
    return left < 1;
}

// Called when a collected bubble reaches the header. It shows the count that takeColourTarget
// already lowered and, once nothing is left, sets the done flag of the current model.
void MainGameLayer::targetBubbleArrived(int colour) {
    if (m_headNode && colour >= 1 && colour <= 6)
        if (eng::Node* label = m_headNode->getChildByTag(4000 + colour))
            setLabelText(label, std::to_string(m_targetLeft[colour]));
    if (!targetsDone()) return;
    // The step flag is read after a shot by modelsAfterShot and the time flag on each tick of
    // timeModelUpdate. Neither wins on its own; both models also ask for at least one star.
    if (m_levelModel == kModelStep) m_stepTargetDone = true;
    else if (m_levelModel == kModelTime) m_timeTargetDone = true;
    else if (m_levelModel == kModelColor) m_colorTargetDone = true;
}

// After every settled shot: the stars, then the step model's win or its last step.
void MainGameLayer::modelsAfterShot() {
    if (m_isOver) return;
    // Lessons hear of each settled shot in all modes, so this comes before the story check.
    lessonAfterShot();
    if (m_playModel != kModeStory) return;
    // The stars must be up to date here, because the win below depends on m_starNum.
    updateStars();
    if (m_levelModel != kModelStep || m_winCountStarted) return;
    // The win is tested first, so a last shot that meets the goal wins. With a limit of 30 the
    // loss comes when m_shotCount reaches 32: thirty bubbles fired and two in the launcher.
    if (m_stepTargetDone && m_starNum > 0) stepModelWin();
    else if (m_shotCount - 1 > m_stepLimit) loseBy(LossReason::OutOfSteps);
}

// Lets a caller ask whether a step level is won and starts the win if it is due. Once the bonus
// count runs the answer stays true, so repeated calls do no harm.
bool MainGameLayer::stepModelDone() {
    if (m_winCountStarted) return true;
    if (m_playModel != kModeStory || m_levelModel != kModelStep || !m_stepTargetDone || m_starNum < 1) return false;
    stepModelWin();
    return true;
}

// --- step warnings -----------------------------------------------------------------------------

void MainGameLayer::showCatSpeech(const std::string& text, const std::string& picture, Vec2 at) {
    const eng::Size win = winSize();
    // The cat and its frame are children of the layer and are removed together by the timer below.
    eng::Node* cat = makeAnimation(1, "jineng", 0);
    cat->setPosition({win.width - 90, 100});
    addChild(cat, 4);
    eng::Sprite* frame = eng::Sprite::create("duihuakuang.png");
    if (frame) {
        frame->setPosition(at);
        addChild(frame, 4);
        const Vec2 inside{frame->getContentSize().width / 2, frame->getContentSize().height * 0.55f};
        // A picture name takes precedence; without one the text is drawn with the bitmap font.
        eng::Node* content = picture.empty() ? static_cast<eng::Node*>(eng::BitmapLabel::create(text, "DescriptionZi.fnt"))
                                             : static_cast<eng::Node*>(eng::Sprite::create(picture));
        if (content) {
            content->setPosition(inside);
            frame->addChild(content);
            content->runAction(pulseForever(1.3f, 0.25f, 0.1f));
        }
    }
    // The cat and its speech go together after three seconds.
    outcomeClock()->scheduleOnce(
        [cat, frame](float) {
            cat->removeFromParent();
            if (frame) frame->removeFromParent();
        },
        eng::format("catSpeech%p", static_cast<void*>(cat)), 3.0f);
}

void MainGameLayer::stepWarning(int shotsLeft) {
    if (m_playModel != kModeStory || m_levelModel != kModelStep || !m_stepLabel) return;
    const eng::Size win = winSize();
    // The tests ask for exactly 10 and exactly 5, so a count that begins at 8 passes over the
    // first warning. The flags keep each warning to one showing, even if the count returns to the
    // same number.
    if (shotsLeft == 10 && !m_step10Warned) {
        m_step10Warned = true;
        // The earlier pulse has to stop first, or two endless actions would work on the same
        // scale.
        m_stepLabel->stopAllActions();
        m_stepLabel->runAction(pulseForever(1.5f, 0.4f, 0.5f));
        showCatSpeech("只剩10颗弹药了哦.", "", {win.width - 200, 400});
        addLimitHint(m_stepLabel, {10, 10}, 1, kTagLabelHint);
    } else if (shotsLeft == 5 && !m_stepWarned) {
        m_stepWarned = true;
        m_stepLabel->stopAllActions();
        m_stepLabel->runAction(pulseForever(1.5f, 0.2f, 0.5f));
        showCatSpeech("", "shengyu5bu.png", {win.width - 200, 400});
    }
}

// --- the level's goal before the battle ---------------------------------------------------

void MainGameLayer::gameLoading() {
    // Shows the goal and holds the battle back; m_canTouch stays false until gameCountDownOver.
    // From here the start runs through the panel, the flying icons, the arriving car and the
    // countdown.
    m_canTouch = false;
    eng::Size win = eng::Director::getInstance()->getWinSize();
    // The cover lies at depth 10, the goal panel at 11 and the flying icons at 12, so the icons
    // cross over both.
    auto* cover = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 160), win.width, win.height);
    addChild(cover, 10, kTagLoadingCover);
    setPassEnabled(false);
    // The level's goal; its targets fly to the header when the player has read it.
    const bool story = m_playModel == kModeStory;
    const std::string text = CtargetDescription::textFor(m_playModel, m_levelModel, !m_targetVec.empty());
    // Three kinds of panel: text alone outside the story, text for the model when the goal is the
    // key, and text with the list of targets for the other models.
    CtargetDescription* panel = !story ? CtargetDescription::createTarget(text)
                                : m_levelModel == kModelGeneral
                                    ? CtargetDescription::createTarget(m_levelModel, text)
                                    : CtargetDescription::createTarget(m_levelModel, text, m_targetVec, 0);
    // m_descShown is cleared first, so targetPanelReady refuses further touches while the icons
    // fly.
    panel->setCallbackFunc([this] {
        m_descShown = false;
        targetBubbleFly();
    });
    addChild(panel, 11, kTagDescPanel);
    m_descShown = true;
    // Touches are switched on already so that the panel can be closed, while m_canTouch is still
    // false.
    setTouchEnabled(true);
}

bool MainGameLayer::targetPanelReady() {
    auto* panel = dynamic_cast<CtargetDescription*>(getChildByTag(kTagDescPanel));
    // True only while the goal is on show, its panel still exists and the panel itself agrees to
    // be closed.
    return m_descShown && panel && panel->acceptsClose();
}

void MainGameLayer::targetPanelTouched() {
    if (auto* panel = dynamic_cast<CtargetDescription*>(getChildByTag(kTagDescPanel))) panel->closeBtnCallback();
}

// Sends the goal from the panel to the header: the clock in a time level, otherwise one icon per
// target, the key or the star. Each branch ends in removeTargetDes, which leads on to the
// countdown, so a new branch must do the same.
void MainGameLayer::targetBubbleFly() {
    eng::Node* panel = getChildByTag(kTagDescPanel);
    if (!panel) {
        removeTargetDes();
        return;
    }
    // The place of an icon inside the panel: its child 101, that one's child 102, then the tag.
    auto iconStart = [this, panel](int tag) {
        // If any of the three nested children is missing, the panel stays selected and the icon
        // starts from its centre.
        eng::Node* at = panel;
        if (eng::Node* a = panel->getChildByTag(101))
            if (eng::Node* b = a->getChildByTag(102))
                if (eng::Node* c = b->getChildByTag(tag)) at = c;
        if (at == panel) return convertToNodeSpace(panel->convertToWorldSpace(
                                  {panel->getContentSize().width / 2, panel->getContentSize().height / 2}));
        return convertToNodeSpace(at->getWorldPosition());
    };
    const bool story = m_playModel == kModeStory;
    // In a time level only the clock flies, even when there are colour targets as well.
    if (story && m_levelModel == kModelTime) {
        eng::Sprite* clock = eng::Sprite::create("clock.png");
        clock->setPosition(iconStart(208));
        addChild(clock, 12);
        // Without a clock in the header the flying one shrinks where it is, and the start goes on
        // all the same.
        eng::Vec2 to = m_clock ? convertToNodeSpace(m_clock->getWorldPosition()) : clock->getPosition();
        clock->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 0.3f)),
            eng::CallFunc::create([this, clock]() {
                clock->removeFromParent();
                timeImgFlyFunc();
            })));
        return;
    }
    // Nothing to fly here, so the panel slides down at once.
    if (!story || (m_levelModel == kModelColor && m_targetVec.empty())) {
        panel->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, -200}),
                                               eng::CallFunc::create([this]() { removeTargetDes(); })));
        return;
    }
    // The layer owns the icons; this list only keeps the order in which they take off.
    m_targetIcons.clear();
    auto addIcon = [this](eng::Node* icon, int tag, float scale, eng::Vec2 at) {
        icon->setScale(scale);
        icon->setPosition(at);
        addChild(icon, 12, tag);
        m_targetIcons.push_back(icon);
    };
    if (!m_targetVec.empty()) {
        // Start and goal are matched by number: a target of type 3 leaves from the panel's child
        // 203 and carries tag 4003, the tag of its count in the header.
        for (const STEPMAP& t : m_targetVec)
            if (AllBubbles* b = AllBubbles::create(static_cast<BubleType>(t.type), SKILL_PLAIN, false))
                addIcon(b, 4000 + t.type, 1.0f, iconStart(200 + t.type));
    } else if (m_levelModel == kModelGeneral) {
        if (AllBubbles* key = AllBubbles::create(TYPE_BULLET, SKILL_KEY, false)) addIcon(key, 4007, 1.5f, iconStart(207));
    } else {
        // A level without colour targets sends a star, from child 208 to the header's 4008.
        addIcon(makeAnimation(1, "xing", 0, "xing"), 4008, 1.8f, iconStart(208));
    }
    clearTargetBubble();
}

// Launches one icon every 0.3 seconds, while each flight takes 0.5, so flights overlap. Three
// icons leave at 0, 0.3 and 0.6; the call at 0.9 finds the list empty and starts closing the panel
// as the last icon is still on its way.
void MainGameLayer::clearTargetBubble() {
    if (m_targetIcons.empty()) {
        removeTargetDes();
        return;
    }
    eng::Node* icon = m_targetIcons.front();
    // The icon leaves the list before it flies, so it cannot be launched twice.
    m_targetIcons.erase(m_targetIcons.begin());
    TargetBubbleAction(icon);
    scheduleOnce([this](float) { clearTargetBubble(); }, "clearTargetBubble", 0.3f);
}

void MainGameLayer::TargetBubbleAction(eng::Node* icon) {
    eng::Node* goal = m_headNode ? m_headNode->getChildByTag(icon->getTag()) : nullptr;
    // Without a node of the same tag the icon heads for the middle of the header at height 50;
    // without a header it stays in place and only changes size.
    const eng::Vec2 to = goal ? convertToNodeSpace(goal->getWorldPosition())
                              : (m_headNode ? convertToNodeSpace(m_headNode->convertToWorldSpace(
                                                  {m_headNode->getContentSize().width / 2, 50}))
                                            : icon->getPosition());
    icon->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 1.0f)),
                              eng::CallFunc::create([this, icon]() { removeTargetBubble(icon); })));
}

void MainGameLayer::removeTargetBubble(eng::Node* icon) { icon->removeFromParent(); }

void MainGameLayer::timeImgFlyFunc() { removeTargetDes(); }

void MainGameLayer::removeTargetDes() {
    // The hint belongs to the goal panel's time on screen and goes before the panel does.
    removeChildByTag(kTagLimitHint);
    // The start countdown of the modes comes between the panel and the battle.
    if (eng::Node* panel = getChildByTag(kTagDescPanel)) {
        // The countdown waits until the panel has slid out and been removed. If there is no panel,
        // it is started directly below.
        panel->runAction(eng::Sequence::create(eng::MoveBy::create(0.2f, {0, -200}),
                                               eng::CallFunc::create([this, panel]() {
                                                   panel->removeFromParent();
                                                   playZoomReadyAni();
                                               })));
        return;
    }
    playZoomReadyAni();
}

// --- the start: the car drives in, then the countdown ----------------------------------------

void MainGameLayer::playZoomReadyAni() {
    // The cover over the whole layer gives way to a dimmed ground, which keeps blocking touches
    // there until gameCountDownOver removes it.
    removeChildByTag(kTagLoadingCover);
    dimGround(kTagBlockLayer);
    // Counted down by one every 0.1 seconds in zoomReadyBgMove.
    m_zoomReadyTime = 20;
    schedule([this](float dt) { zoomReadyBgMove(dt); }, "zoomReadyBgMove", 0.1f);
}

void MainGameLayer::zoomReadyBgMove(float) {
    // The counter goes from 20 to 1 in 19 ticks, so the car gets about 1.9 seconds to arrive
    // before the road starts to roll.
    if (--m_zoomReadyTime > 1) return;
    unschedule("zoomReadyBgMove");
    m_zoomReadyTime = 20;
    // The road rolls under the arriving car; the countdown follows 0.2 s after it stops.
    if (m_zoomNode)
        for (eng::Node* n : m_zoomNode->getChildren())
            if (n->getZOrder() == -10) n->runAction(eng::MoveBy::create(2.0f, {-400, 0}));
    scheduleOnce([this](float) { playDaoshu(); }, "playDaoshu", 2.2f);
}

void MainGameLayer::playDaoshu() {
    auto* count = dynamic_cast<BubbleAnimations*>(makeAnimation(1, "dashu", 1));
    const eng::Size win = winSize();
    count->setPosition({win.width / 2, win.height / 2});
    // The battle opens when the countdown animation reports its end, not after a fixed time, so a
    // changed animation needs no change here.
    count->setCallBack(this, [this](eng::Node*) { gameCountDownOver(); });
    addChild(count, 10, kTagCountdown);
    scheduleOnce([this](float) { playEffect("ready_go.mp3"); }, "readyGo", 0.5f);
}

void MainGameLayer::dimGround(int tag) {
    // One dimmer per tag; asking for it twice does not darken the ground further. It swallows
    // touches, so whoever adds it must remove it by its tag before the ground is to be played on.
    if (!m_diNode || m_diNode->getChildByTag(tag)) return;
    auto* dim = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 160), m_diNode->getContentSize().width,
                                        m_diNode->getContentSize().height);
    dim->setTouchPriority(-127);
    dim->setSwallowsTouches(true);
    m_diNode->addChild(dim, 10, tag);
    dim->setTouchEnabled(true);
}

void MainGameLayer::gameCountDownOver() {
    // m_canTouch shows that the battle is already open. Without this check a second call would
    // start the road and the lessons again.
    if (m_canTouch) return;
    // Everything the start may have put up is removed here, whichever part of it was still
    // showing.
    if (m_diNode) m_diNode->removeChildByTag(kTagBlockLayer);
    removeChildByTag(kTagCountdown);
    removeChildByTag(kTagLoadingCover);
    removeChildByTag(kTagDescPanel);
    removeChildByTag(kTagLimitHint);
    m_canTouch = true;
    setPassEnabled(true);
    m_isMoving = true;
    scheduleUpdate();
    startRoad();
    setTouchEnabled(true);
    // The other modes count the seconds played; a story level with a time limit runs its own clock
    // in timeModelUpdate.
    if (m_playModel != kModeStory)
        schedule([this](float) { m_elapsed += 1; }, "timeChange", 1.0f);
    if (m_playModel == kModeStory && m_levelModel == kModelTime)
        schedule([this](float dt) { timeModelUpdate(dt); }, "timeModelUpdate", 0.8f);
    schedule([this](float) { playEffect("zoom_say.mp3"); }, "zoomSay", 10.0f);
    // Lessons start last, when the road is moving and touches are accepted.
    startLessons();
}

// --- time model --------------------------------------------------------------------------------

void MainGameLayer::timeModelUpdate(float dt) {
    // The timer stays scheduled while the battle is over or the bonus count runs; it just takes no
    // time off.
    if (m_isOver || m_winCountStarted) return;
    // Each tick takes at least one whole second: the clock shows whole seconds only.
    const float t = m_leftTime - std::max(dt, 0.8f);
    // The fraction is cut off, so a tick of 0.8 takes a whole second: 60 becomes 59.2 and then 59.
    // From 1 the clock goes to 0.2 and shows 0:00, and the time is only up on the next tick, at
    // -0.8.
    m_leftTime = std::max(0, static_cast<int>(t));
    showTimeLeft();
    // Both the colour goal and at least one star are needed.
    const bool won = m_timeTargetDone && m_starNum > 0;
    if (t >= 0 && won) {
        unschedule("timeModelUpdate");
        timeModelWin();
        return;
    }
    if (t <= 0) {
        unschedule("timeModelUpdate");
        // A goal met by the final tick still wins. Otherwise the defeat follows two seconds later,
        // and the clock has already stopped.
        if (won) timeModelWin();
        else afterOutcomeDelay(2.0f, "timeOut", [this]() { loseBy(LossReason::OutOfTime); });
        return;
    }
    // The test uses t before it is cut: the clock going from 11 to 10 has t at 10.2, so the
    // warning comes on the following tick, at 9.2.
    if (t <= 10 && !m_timeWarned && m_timeLabel) {
        m_timeWarned = true;
        m_timeLabel->runAction(pulseForever(1.3f, 0.3f, 0.5f));
        const eng::Size win = winSize();
        showCatSpeech("", "shengyu10miao.png", {win.width / 2, 200});
        addLimitHint(m_timeLabel, {20, 10}, 1, kTagLabelHint);
    }
}

// --- the bonus count before a step or time win --------------------------------------------------

void MainGameLayer::startWinCount(const std::string& name) {
    // Set before anything else, because it stops timeModelUpdate and modelsAfterShot from judging
    // the level again and makes a second call of either win method return at once.
    m_winCountStarted = true;
    m_canTouch = false;
    pauseAll();
    auto* stamp = dynamic_cast<BubbleAnimations*>(makeAnimation(1, "goodend", 1));
    const eng::Size win = winSize();
    stamp->setPosition({win.width / 2, win.height / 2});
    addChild(stamp, 30);
    dimGround(kTagWinDim);
    // The epoch is remembered with the stamp. If m_outcomeEpoch has changed by the time the stamp
    // ends, the callback belongs to an outcome that no longer holds and does nothing.
    const int epoch = m_outcomeEpoch;
    stamp->setCallBack(this, [this, epoch, name](eng::Node*) {
        if (epoch != m_outcomeEpoch) return;
        // The name only chooses which count follows the stamp; any name other than "step" means
        // time.
        if (name == "step") stepModelWinFun();
        else timeModelWinFun();
    });
}

eng::Node* MainGameLayer::addBonusBubbleFly(eng::Node* flyer, Vec2 from, float spreadY,
                                            std::function<void(Vec2)> done) {
    // Sends a bonus flyer to a random spot, removes it there and hands that spot to done, which
    // pays the points. The layer takes the flyer in, so it must not have a parent yet.
    const eng::Size win = winSize();
    auto& rng = eng::Random::instance();
    // With a width of 640 x falls between 100 and 539; with a height of 960 and spreadY 450 y
    // falls between 300 and 809. The lower limit of 1 keeps a small window from giving the random
    // draw an empty or negative range.
    const Vec2 to{100.f + rng.below(static_cast<unsigned>(std::max(1.f, win.width - 200))),
                  300.f + rng.below(static_cast<unsigned>(std::max(1.f, win.height - spreadY)))};
    flyer->setPosition(from);
    addChild(flyer, 31);
    flyer->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(0.35f, to), eng::ScaleTo::create(0.35f, 0.65f)),
        eng::CallFunc::create([flyer, to, done]() {
            flyer->removeFromParent();
            done(to);
        })));
    return flyer;
}

void MainGameLayer::stepModelWin() {
    if (m_winCountStarted || m_isOver) return;
    // The same sum as in showStepsLeft, two drawn bubbles being unfired: limit 30 and m_shotCount
    // 25 leave 7 steps to pay out.
    m_leftStep = m_stepLimit - m_shotCount + 2;
    startWinCount("step");
    // The count starts at once as well as after the stamp: two chains share the one counter.
    stepModelWinFun();
}

// Pays out one unused step and calls itself again after 0.3 seconds until none is left. Since the
// counter is shared, each step is paid once, no matter which chain takes it.
void MainGameLayer::stepModelWinFun() {
    if (m_leftStep <= 0) {
        // Both chains arrive here, and the check lets only the first plan the win. The second of
        // waiting also gives the last bubble, which flies for 0.35 seconds, time to land and
        // score.
        if (!outcomeClock()->isScheduled("winAfterCount")) afterOutcomeDelay(1.0f, "winAfterCount", [this]() { gameWin(); });
        return;
    }
    --m_leftStep;
    setLabelText(m_stepLabel, std::to_string(m_leftStep));
    // The colour is only for show and does not touch the targets.
    const int colour = 1 + static_cast<int>(eng::Random::instance().below(6));
    if (AllBubbles* b = AllBubbles::create(static_cast<BubleType>(colour), SKILL_PLAIN, false))
        addBonusBubbleFly(b, {winSize().width / 2, 50}, 450, [this](Vec2 at) { stepModelWinFun2(at); });
    else
        stepModelWinFun2({winSize().width / 2, 300});
    // The number left is part of the timer's name. Both chains lower the same counter, so their
    // names differ and one does not disturb the other's timer.
    afterOutcomeDelay(0.3f, eng::format("stepCount%d", m_leftStep), [this]() { stepModelWinFun(); });
}

void MainGameLayer::timeModelWin() {
    // Unlike the step count, this one begins only after the stamp, so a single chain runs.
    if (m_winCountStarted || m_isOver) return;
    startWinCount("time");
}

// Pays out the remaining seconds, one every 0.6 seconds. With 20 seconds left the count takes
// about 12 seconds and brings 20000 points.
void MainGameLayer::timeModelWinFun() {
    if (m_leftTime <= 0) {
        if (!outcomeClock()->isScheduled("winAfterCount")) afterOutcomeDelay(1.0f, "winAfterCount", [this]() { gameWin(); });
        return;
    }
    --m_leftTime;
    showTimeLeft();
    // The sparks rise from the clock's label, or from a fixed place when the header has none.
    const Vec2 from = m_timeLabel ? convertToNodeSpace(m_timeLabel->getWorldPosition()) : Vec2{100, 900};
    addBonusBubbleFly(ParticleMaker::create("feidian.plist", 0.5f), from, 300, [this](Vec2 at) { timeModelWinFun2(at); });
    afterOutcomeDelay(0.1f + 0.5f, eng::format("timeCount%d", m_leftTime), [this]() { timeModelWinFun(); });
}

// Runs where a bonus flyer has landed and adds 1000 points for the step or second it stood for.
void MainGameLayer::stepModelWinFun2(Vec2 at) {
    eng::Node* burst = ParticleMaker::create("jiesuanjifen.plist", 0.6f);
    burst->setPosition(at);
    addChild(burst, 31);
    m_score += 1000;
    updateScoreLabel();
    eng::Node* points = eng::DigitLabel::create("1000", "shuzi_03.png", 24, 27, '0');
    points->setPosition(at);
    addChild(points, 32);
    // The points grow for 0.3 seconds, rest for 0.2 and then remove themselves.
    points->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.6f), eng::DelayTime::create(0.2f),
                                            eng::RemoveSelf::create()));
    // Bonus points count for the stars too, so a level can still gain one during the count.
    updateStars();
}

void MainGameLayer::timeModelWinFun2(Vec2 at) { stepModelWinFun2(at); }

// --- chase and the open modes ------------------------------------------------------------------

void MainGameLayer::addDistance(float step) {
    // Takes the road covered since the last call. Endless mode shows the distance as its result, a
    // chase level turns it into progress towards the end of the road, and for the rest it is only
    // added up.
    if (m_isOver) return;
    m_distance += step;
    if (m_playModel == kModeEndless) {
        if (m_modeLabel) setLabelText(m_modeLabel, std::to_string(static_cast<int>(m_distance)));
        return;
    }
    if (m_playModel != kModeStory || m_levelModel != kModelColor || m_roadLength <= 0) return;
    // Past the end the share stays at 1, so the marker does not leave the bar. The road length was
    // checked above and cannot be 0 here.
    const float p = std::min(1.0f, m_distance / m_roadLength);
    if (m_zoomModelSp && m_touSp) {
        const float w = m_zoomModelSp->getContentSize().width * m_zoomModelSp->getScaleX();
        // The bar's position is its centre, so half the scaled width is taken off to reach the
        // left end. A bar 200 wide at 320 with a quarter of the road done puts the marker at 270.
        m_touSp->setPositionX(m_zoomModelSp->getPositionX() - w / 2 + p * w);
    }
    // From 98 % on this is called with each further step; colorModelWin itself makes sure that a
    // result comes only once.
    if (p >= 0.98f) colorModelWin();
}

void MainGameLayer::colorModelWin() {
    // The car crosses 98 % on one tick; the road goes on scrolling, but the goal is judged once.
    if (m_colorWinStarted || m_isOver) return;
    // The goal is read from the counts rather than from m_colorTargetDone, so bubbles booked but
    // still flying to the header are included.
    if (m_starNum < 1 || !targetsDone()) {
        // Lost once at the end of the road; after a revive the level is won when the goal is met.
        // No win is scheduled behind the defeat, so a revive cannot turn it into one.
        if (!m_chaseEndFailed) {
            m_chaseEndFailed = true;
            loseBy(LossReason::ChaseFailed);
        }
        return;
    }
    // A chase has no bonus count. The road is stopped, the signs are put up and gameWin follows
    // after two seconds.
    m_colorWinStarted = true;
    pauseAll();
    m_canTouch = false;
    const eng::Size win = winSize();
    eng::Node* stamp = makeAnimation(1, "goodend", 1);
    stamp->setPosition({win.width / 2, win.height / 2});
    addChild(stamp, 30);
    if (eng::Sprite* arrived = eng::Sprite::create("daodazhongdian.png")) {
        arrived->setPosition({win.width / 2 - 20, win.height / 2 - 100});
        addChild(arrived, 30);
    }
    auto* flag = eng::Node::create();
    flag->setPosition({win.width / 2, win.height / 2 + 200});
    if (eng::Sprite* light = eng::Sprite::create("light.png")) {
        flag->addChild(light);
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 90)));
    }
    if (eng::Sprite* banner = eng::Sprite::create("qizida.png")) {
        banner->setPosition({20, -70});
        flag->addChild(banner, 1);
    }
    // The flag grows to full size in one second and so stands complete before the win is called.
    flag->setScale(0.1f);
    addChild(flag, 30);
    flag->runAction(eng::ScaleTo::create(1.0f, 1.0f));
    afterOutcomeDelay(2.0f, "chaseWin", [this]() { gameWin(); });
}

void MainGameLayer::killZoomNumChange(eng::Ref*) {
    // The number comes from the user record and the argument is not used; only counter mode has
    // this label to refresh.
    if (m_modeLabel && m_playModel == kModeCounter)
        setLabelText(m_modeLabel, std::to_string(UserInfo::shardUserInfo()->m_killNum));
}

// --- hand-overs from the road -------------------------------------------------------------------

void MainGameLayer::colourTargetArrived(int colour) { targetBubbleArrived(colour); }

// The key's cut-scene is over: a key level is won with a star and lost without one.
void MainGameLayer::finishByKey() {
    if (m_isOver) return;
    // Points from the last moves may not have been turned into stars yet, and the choice between
    // win and defeat rests on m_starNum.
    updateStars();
    if (m_starNum >= 1) gameWin();
    else loseBy(LossReason::NoStar);
}

