/*
 * Plays the defeat scene as a chain of timed steps that starts by itself in init. init counts the
 * defeat and starts the fade; addFalseAni, runFalseAni1 and runFalseAni2 each set up the step
 * after them, and runMove then walks the driver until the fade level closes the scene. The skip
 * button jumps to the same end, runEndAction, which m_ended lets through once. There m_showHelp,
 * settled in init, chooses between the help tip and removing the layer before the callback runs.
 * m_driver and m_fade point at children, so they are cleared when those children go but the layer
 * stays.
 */
#include "battle/FalseAniLayer.h"

#include "battle/AllZoombies.h"
#include "battle/BattleLinks.h"
#include "battle/MainGameLayer.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "engine/label/BitmapLabel.h"
#include "profile/UserInfo.h"

namespace {
// A nine-slice picture button that calls fn on a tap.
// picture is a frame of the common sheet or a file of its own.
eng::ControlButton* pictureButton(const char* picture, eng::Size size, std::function<void()> fn) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The sheet is loaded only if the frame is still unknown. The second lookup then decides
    // between a sheet frame and a file of the same name.
    if (!cache->getSpriteFrameByName(picture)) cache->addSpriteFramesWithFile("loginUI.plist");
    eng::NineSliceSprite* back = cache->getSpriteFrameByName(picture)
                                     ? eng::NineSliceSprite::createWithSpriteFrameName(picture)
                                     : eng::NineSliceSprite::create(picture);
    // Callers test for null, so a missing picture costs the button and not the scene.
    if (!back) return nullptr;
    eng::ControlButton* button = eng::ControlButton::create(back);
    button->setPreferredSize(size);
    button->setTouchPriority(-130);
    button->addHandler([fn](eng::Ref*, eng::ControlEvent) { fn(); }, eng::ControlEvent::TouchUpInside);
    return button;
}
}  // namespace

FalseAniLayer* FalseAniLayer::create() {
    auto* p = new FalseAniLayer();
    if (p->init()) {
        p->autorelease();
        return p;
    }
    // Nothing else owns the object before autorelease, so a failed init has to delete it here.
    delete p;
    return nullptr;
}

bool FalseAniLayer::init() {
    if (!eng::Layer::init()) return false;
    m_winSize = eng::Director::getInstance()->getWinSize();
    UserInfo* user = UserInfo::shardUserInfo();
    // Endless and counter-attack defeats neither raise the count nor bring up the help.
    if (user->m_playModel != MainGameLayer::kModeEndless && user->m_playModel != MainGameLayer::kModeCounter) {
        ++user->m_failCount;
        eng::log("连续失败次数：%d", user->m_failCount);
        // Compared after the increment: a count going from 1 to 2 shows no help, from 2 to 3 it
        // does.
        m_showHelp = user->m_failCount > kHelpAfterDefeats;
    }
    auto* fade = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 0), m_winSize.width, m_winSize.height);
    addChild(fade, 0, kTagFade);
    fade->runAction(eng::FadeTo::create(1.0f, 255));
    m_fade = fade;
    setTouchPriority(-130);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // At 0.8 s the one-second fade is still running, so the zombies and the driver appear just
    // before the screen is fully dark.
    scheduleOnce([this](float) { addFalseAni(); }, "addFalseAni", 0.8f);
    return true;
}

BubbleAnimations* FalseAniLayer::makeDriver() {
    // The car number picks the row directly, so it must be 0, 1 or 2; a new car needs a new row
    // here.
    static const char* kSkeletons[3][2] = {{"farmerB", "farmers"}, {"laoyechenanB", "laoyeche"}, {"falalinvB", "falali"}};
    const int car = UserInfo::shardUserInfo()->getCurrentCar();
    auto* driver = BubbleAnimations::create();
    driver->myInit(BubbleAnimations::kSkeleton, kSkeletons[car][0], kSkeletons[car][1], BubbleAnimations::kOnceAndHold, false);
    return driver;
}

void FalseAniLayer::addFalseAni() {
    const eng::Vec2 centre{m_winSize.width / 2, m_winSize.height / 2};
    if (eng::Sprite* a = eng::Sprite::create("fallguang1.png")) {
        a->setPosition(centre);
        addChild(a, 11);
    }
    if (eng::Sprite* b = eng::Sprite::create("fallguang2.png")) {
        b->setPosition(centre - eng::Vec2{5, 0});
        addChild(b, 1);
    }
    addzooms();
    UserInfo::shardUserInfo()->playEffect("noEnd_roleUp.mp3");
    m_driver = makeDriver();
    m_driver->setPosition(centre);
    addChild(m_driver, 10, 1);
    if (eng::ControlButton* skip = pictureButton("tiaoguo.png", {129, 55}, [this] { runEndAction(); })) {
        skip->setPosition({m_winSize.width - 100, 50});
        addChild(skip, 12);
    }
    // The scheduled steps are held by this layer, so unscheduleAllSelectors in runEndAction also
    // cancels those not yet reached after a skip.
    scheduleOnce([this](float) { runFalseAni1(); }, "runFalseAni1", 1.5f);
}

void FalseAniLayer::addzooms() {
    auto& rng = eng::Random::instance();
    for (int i = 0; i < 10; ++i) {
        // below(5) gives 0 to 4, so the kinds run from 1 to 5.
        const auto kind = static_cast<ZoomType>(1 + rng.below(5));
        AllZoombies* zombie = AllZoombies::createZoom(kind, 1.0f, false);
        if (!zombie) continue;
        // The zombies start in a strip at the left edge, x from 1 to 150, at the driver's height;
        // z-order 5 keeps them behind him at 10.
        zombie->setPosition({1.f + rng.below(150), m_winSize.height / 2});
        addChild(zombie, 5);
        zombie->runFallLayerMove();
    }
}

void FalseAniLayer::runFalseAni1() {
    if (!m_driver) return;
    m_driver->changeAni("people01", false);
    // The next step waits for the length of the animation just started; the 0.1 s floor keeps a
    // delay even if that length comes back as zero.
    scheduleOnce([this](float) { runFalseAni2(); }, "runFalseAni2", std::max(0.1f, m_driver->getSpinTime()));
}

void FalseAniLayer::runFalseAni2() {
    if (m_driver) m_driver->changeAni("people02", true);
    schedule([this](float dt) { runMove(dt); }, "runMove", 0.01f);
}

void FalseAniLayer::runMove(float) {
    if (m_driver) {
        m_driver->setPositionX(m_driver->getPositionX() + 3);
        // On a 960-wide screen the driver starts at 480 and passes 810 on the 111th call, which
        // sets m_fading for good.
        if (m_driver->getPositionX() > m_winSize.width - 150) m_fading = true;
        if (m_driver->getPositionX() > m_winSize.width + 50) {
            m_driver->removeFromParent();
            // Cleared together with the removal, so later calls do not touch a driver that has
            // left the scene.
            m_driver = nullptr;
        }
    }
    if (!m_fading || !m_fade) return;
    // The sum is capped as an int before the cast: 250 + 10 would otherwise wrap to 4 in a
    // uint8_t.
    m_fade->setOpacity(static_cast<uint8_t>(std::min(255, m_fade->getOpacity() + 10)));
    if (m_fade->getOpacity() > 244) runEndAction();
}

void FalseAniLayer::runEndAction() {
    // The skip button and runMove can both get here; the flag keeps the callback or the help from
    // starting twice.
    if (m_ended) return;
    m_ended = true;
    unscheduleAllSelectors();
    if (m_showHelp) {
        m_driver = nullptr;
        m_fade = nullptr;
        removeAllChildren();
        tanHelpAni();
        return;
    }
    // The callback is moved to a local and the layer held by keep, because removeFromParent may
    // drop the last reference to it. Running the callback after the removal means it finds the
    // defeat layer already gone.
    auto callback = std::move(m_callback);
    m_callback = nullptr;
    eng::RefPtr<FalseAniLayer> keep(this);
    removeFromParent();
    if (callback) callback();
}

void FalseAniLayer::tanHelpAni() {
    stopAllActions();
    addChild(eng::ColorLayer::create(eng::Color4B(0, 0, 0, 225), m_winSize.width, m_winSize.height), 0, kTagFade);
    BubbleAnimations* driver = makeDriver();
    driver->changeAni("people02", true);
    driver->changeXuanzhuan();
    driver->setScale(2.5f);
    driver->setPosition({m_winSize.width - 100, -10});
    addChild(driver, 2);
    if (eng::Sprite* frame = eng::Sprite::create("duihuakuang.png")) {
        frame->setPosition({m_winSize.width - 230, 350});
        addChild(frame, 4);
        // The red letters below are found by index, counted from 0: the word for items is at 7 and
        // 8, for upgrades at 11 and 12. Rewording the first line means new indices.
        const std::string text = "不要忘记多带些道具多多升级\n呃~~我就不会变成这样啦。";
        eng::BitmapLabel* label = eng::BitmapLabel::create(text, "DescriptionZi.fnt");
        label->setPosition(eng::Vec2{frame->getContentSize().width / 2, frame->getContentSize().height / 2} +
                           eng::Vec2{0, 10});
        // The words for items and upgrades stand out.
        for (int i : {7, 8, 11, 12})
            if (eng::Sprite* letter = label->getLetter(i)) letter->setColor({255, 0, 0});
        // The longer line is wider than the frame: the text shrinks to stay inside it.
        const float room = frame->getContentSize().width - 30;
        // With a 400-wide frame the room is 370, so a 500-wide label is scaled to 0.74.
        if (label->getContentSize().width > room) label->setScale(room / label->getContentSize().width);
        frame->addChild(label);
    }
    if (eng::ControlButton* ok = pictureButton("ok.png", {175, 87}, [this] { helpOKBtnCall(); })) {
        ok->setPosition({m_winSize.width / 2, 100});
        addChild(ok, 5);
    }
}

void FalseAniLayer::helpOKBtnCall() {
    // The help path leaves through the level map; the callback given to setCallBack is not run on
    // it.
    battle_links::openLevelMap(nullptr, 3);
}
