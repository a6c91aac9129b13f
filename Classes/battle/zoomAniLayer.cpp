/*
 * Plays a timed skill scene in which each step starts the next, by a named timer or by the end of
 * an action or animation. The caller gets the layer, hands it zombies, bullet and callback, and
 * then adds it to a parent. onEnter picks the path from m_skill, so addBullet has to come first.
 * The key goes through runKeyScene, keyAniZoomDead and winAinCall; other skills go through
 * runBulletMove, runBulletAttack and bulletAttackCall. Both paths and the skip button lead to
 * removeSelf, which cancels the pending timers. m_zooms and m_bullet are shared by the steps and
 * hold copies, not the battle's own objects.
 */
#include "battle/zoomAniLayer.h"

#include <algorithm>

#include "battle/AllZoombies.h"
#include "battle/MyHeros.h"
#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"

zoomAniLayer* zoomAniLayer::s_shared = nullptr;

namespace {
constexpr const char* kRoadTimer = "bgmove";
constexpr const char* kTemptCheck = "temptCheck";
eng::Size winSize() { return eng::Director::getInstance()->getWinSize(); }
}  // namespace

// The static pointer does not own the layer. After autorelease the layer lives on only if the
// caller adds it to a parent or retains it.
zoomAniLayer* zoomAniLayer::sharedZoomAniLayer() {
    if (s_shared) return s_shared;
    auto* layer = new zoomAniLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    s_shared = layer;
    return layer;
}

zoomAniLayer* zoomAniLayer::current() { return s_shared; }

zoomAniLayer::~zoomAniLayer() {
    // removeSelf may have cleared the pointer already and a newer scene may have taken its place,
    // so the pointer is reset only if it still refers to this layer.
    if (s_shared == this) s_shared = nullptr;
    if (m_cbTarget) m_cbTarget->release();
}

bool zoomAniLayer::init() {
    const eng::Size win = winSize();
    if (!initWithColor(eng::Color4B(0, 0, 0, 225), win.width, win.height)) return false;
    setTouchPriority(-127);
    setSwallowsTouches(true);

    m_sceneNode = eng::Node::create();
    m_sceneNode->setAnchorPoint({0, 0});
    // Children are placed relative to the middle of the left edge, so at scale 1 a y of -100 lies
    // below the middle of the window.
    m_sceneNode->setPosition({0, win.height / 2});
    addChild(m_sceneNode, 1);

    m_road1 = eng::Sprite::create("m0005.png");
    m_road2 = eng::Sprite::create("m0005.png");
    if (m_road1 && m_road2) {
        m_road1->setPosition({win.width / 2, 0});
        // The second tile starts one width to the right of the first, so the two form an unbroken
        // strip.
        m_road2->setPosition({win.width / 2 + m_road1->getContentSize().width, 0});
        m_sceneNode->addChild(m_road1, 0);
        m_sceneNode->addChild(m_road2, 0);
    }
    m_zoomNode = eng::Node::create();
    m_zoomNode->setPosition({50, -100});
    m_sceneNode->addChild(m_zoomNode, 2, kTagZoomNode);

    NPCType npc;
    CarType car;
    std::string portrait;
    MyHeros::carChoice(UserInfo::shardUserInfo()->getCurrentCar(), npc, car, portrait);
    m_hero = MyHeros::create(npc, car, 1);
    if (m_hero) {
        m_hero->setPosition({win.width - 100, -100});
        m_sceneNode->addChild(m_hero, 10, kTagHero);
    }
    return true;
}

void zoomAniLayer::addzooms(const std::vector<AllZoombies*>& zooms) {
    // A battle zombie is read only for its kind; the copy stands at an x from 80 to 229. Three
    // zombies passed in give three copies and seven fillers of random kinds 1 to 6, while twelve
    // give twelve copies and no filler.
    auto add = [this](int kind) {
        AllZoombies* z = AllZoombies::createZoom(AllZoombies::validKind(kind), 1, false);
        if (!z) return;
        z->setPosition({80 + static_cast<float>(eng::random32() % 150), 0});
        m_zoomNode->addChild(z);
        z->runRuleLess(0);  // they stand and wait for the bullet
        m_zooms.push_back(z);
    };
    for (AllZoombies* z : zooms)
        if (z) add(z->getZoomType());
    while (m_zooms.size() < static_cast<std::size_t>(kCrowd)) add(1 + static_cast<int>(eng::random32() % 6));
}

void zoomAniLayer::addBullet(AllBubbles* bullet) {
    if (!bullet) return;
    // The skill is stored even if the sprite cannot be made afterwards. onEnter then still takes
    // the path for that skill, and runBulletMove copes with the missing sprite by ending early.
    m_skill = bullet->getBubbleSkill();
    m_bulletType = bullet->getBubbleType();
    if (m_bullet) m_bullet->removeFromParent();
    m_bullet = AllBubbles::create(m_bulletType, m_skill, false);
    if (!m_bullet) return;
    const eng::Vec2 at = m_hero ? m_hero->getPosition() : eng::Vec2{winSize().width - 100, -100};
    m_bullet->setPosition(at + eng::Vec2{-50, 20});
    m_sceneNode->addChild(m_bullet, 11);
}

void zoomAniLayer::setCallBack(eng::Ref* target, EndCallback cb) {
    // Retains the new target before releasing the old one, so setting the same target again cannot
    // free it in between.
    if (target) target->retain();
    if (m_cbTarget) m_cbTarget->release();
    m_cbTarget = target;
    m_callback = std::move(cb);
}

void zoomAniLayer::removeZoomFromAllZooms(AllZoombies* zoom) {
    m_zooms.erase(std::remove(m_zooms.begin(), m_zooms.end(), zoom), m_zooms.end());
}

void zoomAniLayer::removeSelf() {
    // The skip button and the scene's own timers can all arrive here; the first call wins.
    if (m_ended) return;
    m_ended = true;
    // The callback or the removal from the parent may drop the last other reference. This one
    // keeps the layer alive until the method returns.
    eng::RefPtr<zoomAniLayer> keep(this);
    // Cleared before the callback runs, so a callback that asks for the shared scene gets a new
    // one and isRunning no longer counts this layer.
    if (s_shared == this) s_shared = nullptr;
    unscheduleAllSelectors();
    stopAllActions();
    m_zooms.clear();
    // The music the key paused comes back with the battle's verdict.
    if (m_pausedMusic) eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    m_pausedMusic = false;
    // Callback and target are taken out of the members before the call, so they are already empty
    // while it runs. The target is released only afterwards, because the callback may use it.
    EndCallback cb = std::move(m_callback);
    m_callback = nullptr;
    eng::Ref* target = std::exchange(m_cbTarget, nullptr);
    if (cb) cb();
    if (target) target->release();
    removeFromParent();
}

void zoomAniLayer::onEnter() {
    eng::ColorLayer::onEnter();
    setTouchEnabled(true);
    // Entering a second time must not start the timers and the cat again.
    if (m_started) return;
    m_started = true;
    m_sceneNode->setScale(2);
    // Opens with a close-up of the car. On a window 640 wide the hero at (540, -100) appears at x
    // = 540 * 2 - 640 = 440 and y = -100 * 2 + 480 = 280.
    m_sceneNode->setPosition({-640, 480});
    schedule([this](float dt) { bgmove(dt); }, kRoadTimer, 0.01f);
    runCatFightAni();
    if (m_skill == SKILL_KEY) runKeyScene();
    else {
        const char* sound = m_skill == SKILL_BOMBBLT ? "boom_attack.mp3"
                            : m_skill == SKILL_TIMEBLT ? "timeboom_sound.mp3"
                                                       : "youhuodan.mp3";
        UserInfo::shardUserInfo()->playEffect(sound);
        scheduleOnce([this](float) { runBulletMove(); }, "runBulletMove", 0.8f);
    }
}

void zoomAniLayer::onExit() {
    setTouchEnabled(false);
    eng::ColorLayer::onExit();
    // Leaving with the battle (its scene replaced mid-scene) still ends the scene once, so the
    // battle never waits for a callback that cannot come; the callback sees a scene that is leaving.
    if (!m_ended) {
        m_ended = true;
        if (s_shared == this) s_shared = nullptr;
        m_callback = nullptr;
        if (m_cbTarget) {
            m_cbTarget->release();
            m_cbTarget = nullptr;
        }
    }
}

void zoomAniLayer::bgmove(float) {
    if (!m_road1 || !m_road2) return;
    for (eng::Sprite* r : {m_road1, m_road2}) r->setPositionX(r->getPositionX() - 50);
    const float w = m_road1->getContentSize().width;
    // True once the left tile's right edge has passed x = 0. With a window 960 wide and tiles 1000
    // wide, the first starts at 480 and after 20 ticks stands at -520, its edge at -20. The tiles
    // swap roles: the one now at 480 becomes m_road1, and the passed one moves to 1480.
    if (m_road1->getPositionX() + w / 2 <= 0) {
        std::swap(m_road1, m_road2);
        m_road2->setPositionX(m_road1->getPositionX() + w);
    }
}

void zoomAniLayer::runCatFightAni() {
    const eng::Size win = winSize();
    eng::NineSliceSprite* skipBg = eng::NineSliceSprite::createWithSpriteFrameName("tiaoguo.png");
    if (skipBg) {
        skipBg->setContentSize({129, 55});
        auto* skip = eng::ControlButton::create(skipBg);
        skip->setPreferredSize({129, 55});
        skip->setPosition({win.width - 100, 50});
        skip->setTouchPriority(-128);  // above the layer's own swallowing handler
        skip->addHandler([this](eng::Ref*, eng::ControlEvent) { removeSelf(); }, eng::ControlEvent::TouchUpInside, this);
        addChild(skip, 12);
    }
    auto* cat = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jineng", BubbleAnimations::kOnceAndHold);
    // The cat starts 100 beyond the right edge and stops 150 inside it. catAniEnd later pushes it
    // 400 to the right, to 250 beyond the edge.
    cat->setPosition({win.width + 100, 100});
    addChild(cat, 1, kTagCat);
    cat->runAction(eng::MoveBy::create(0.3f, {-250, 0}));
    scheduleOnce([this, win](float) {
        std::string speech;
        switch (m_skill) {
            case SKILL_BOMBBLT: speech = "duihua_zhadan.png"; break;
            case SKILL_TEMPTATION: speech = "duihua_youhuo.png"; break;
            case SKILL_TIMEBLT: speech = "duihua_dingshi.png"; break;
            case SKILL_KEY: speech = eng::random32() % 2 ? "duihua_2.png" : "duihua_1.png"; break;
            // Other skills get the cat without a speech picture.
            default: return;
        }
        if (eng::Sprite* sp = eng::Sprite::create(speech)) {
            sp->setPosition({win.width / 2, 200});
            addChild(sp, 1, kTagSpeech);
        }
    }, "speech", 0.2f);
}

void zoomAniLayer::catAniEnd() {
    UserInfo::shardUserInfo()->playEffect("tomato.mp3");
    if (eng::Node* cat = getChildByTag(kTagCat)) cat->runAction(eng::MoveBy::create(0.5f, {400, 0}));
    removeChildByTag(kTagSpeech);
}

// --- the key -----------------------------------------------------------------------------------

void zoomAniLayer::runKeyScene() {
    UserInfo::shardUserInfo()->playEffect("zoomgotodie.mp3");
    auto* audio = eng::AudioEngine::getInstance();
    if (UserInfo::shardUserInfo()->m_musicOn && audio->isBackgroundMusicPlaying()) {
        audio->pauseBackgroundMusic();
        // Remembers that the pause was made here, so removeSelf does not start music that was
        // switched off or already silent.
        m_pausedMusic = true;
    }
    float t = 1.f;
    if (m_hero) {
        m_hero->addKeyAni();
        m_hero->keyAniChangeAni("penhuo2", true);
        // The lower limit keeps the delay of t - 0.5 at 0.1 s or more. With a key animation of 2 s
        // the cat leaves at 1.5 s, keyAniZoomDead runs at 2.5 s, the crowd burns at 4 s and the
        // scene ends at 6.5 s.
        t = std::max(0.6f, m_hero->getKeyAniTime());
    }
    scheduleOnce([this](float) {
        catAniEnd();
        scheduleOnce([this](float) { keyAniZoomDead(); }, "keyAniZoomDead", 1.f);
    }, "catAniEnd", t - 0.5f);
}

void zoomAniLayer::keyAniZoomDead() {
    const eng::Size win = winSize();
    m_sceneNode->setScale(1);
    m_sceneNode->runAction(eng::MoveTo::create(0.3f, {0, win.height / 2}));
    if (m_hero) {
        // The hero jumps 500 to the right and drives the same distance back, so it ends where it
        // stood.
        m_hero->setPositionX(m_hero->getPositionX() + 500);
        m_hero->runAction(eng::MoveBy::create(0.5f, {-500, 0}));
    }
    scheduleOnce([this](float) { winAinCall(); }, "winAinCall", 1.f);
    scheduleOnce([this](float) {
        burnAll();
        removeBullet();
    }, "keyBurn", 1.5f);
}

void zoomAniLayer::winAinCall() {
    const eng::Size win = winSize();
    if (m_hero) m_hero->scaleKeyAni(0.8f, 1, 2.5f);
    auto* flash = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 0), win.width, win.height);
    addChild(flash, 2);
    // The flash is opaque after 0.8 s but fully white only after 1.5 s. At z-order 2 it covers the
    // road and the cat, while the skip button at 12 stays above it.
    flash->runAction(eng::Spawn::create(eng::TintTo::create(1.5f, 255, 255, 255), eng::FadeTo::create(0.8f, 255)));
    auto* end = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jieshu", BubbleAnimations::kOnceAndHold);
    end->setAniSpeed(0.5f);
    end->setPosition({win.width / 2, win.height / 2});
    const float ratio = eng::Director::getInstance()->getAspectFactor();
    if (ratio > 1) end->setScaleY(ratio + 0.1f);
    flash->addChild(end);
    scheduleOnce([this](float) { removeSelf(); }, "removeSelf", 3.f);
}

// --- bomb, time bomb, temptation -------------------------------------------------------------

void zoomAniLayer::runBulletMove() {
    const eng::Size win = winSize();
    catAniEnd();
    m_sceneNode->setScale(1);
    m_sceneNode->runAction(eng::MoveTo::create(0.3f, {-win.width, win.height / 2}));
    if (m_hero && m_hero->m_npcAni) m_hero->m_npcAni->runAniAgain();
    UserInfo::shardUserInfo()->playEffect("boomsend.mp3");
    if (!m_bullet) {
        // Without a bullet there is no flight whose end could start the next step, so a timer ends
        // the scene.
        scheduleOnce([this](float) { removeSelf(); }, "removeSelf", 0.5f);
        return;
    }
    const eng::Vec2 start = (m_hero ? m_hero->getPosition() : eng::Vec2{}) + eng::Vec2{-50, 50};
    m_bullet->setPosition(start);
    // The target is a window point turned into scene coordinates. The scale has to be back at 1 by
    // now, since at 2 the converted distances would be halved. The slide has only been queued, so
    // the conversion still uses the scene's position from before it.
    const eng::Vec2 to = m_sceneNode->convertToNodeSpace({-100, win.height - 200});
    m_bullet->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, to), eng::DelayTime::create(0.5f),
                                              eng::CallFunc::create([this]() { runBulletAttack(); })));
}

void zoomAniLayer::runBulletAttack() {
    // Cuts to the crowd at the left end of the road. A move still running would overwrite the
    // position set next, so actions are stopped first.
    m_sceneNode->stopAllActions();
    m_sceneNode->setPosition({0, 480});
    if (!m_bullet) return;
    const eng::Vec2 zoom = m_zoomNode->getPosition();
    // With m_zoomNode at (50, -100) the bullet appears at (250, 50) and drops to (150, -100) in
    // 0.5 s, fading in during the first 0.2 s.
    m_bullet->setPosition(zoom + eng::Vec2{200, 150});
    m_bullet->setOpacity(0);
    m_bullet->runAction(eng::Spawn::create(
        eng::Sequence::create(eng::MoveTo::create(0.5f, zoom + eng::Vec2{100, 0}),
                              eng::CallFunc::create([this]() { bulletAttackCall(); })),
        eng::FadeIn::create(0.2f)));
}

void zoomAniLayer::bulletAttackCall() {
    if (!m_bullet) return;
    const eng::Vec2 at = m_bullet->getPosition();
    // The looping effects do not end by themselves; the shared tag lets timeBombCall find and
    // remove them.
    auto effect = [this, at](const char* name, int mode) {
        auto* a = BubbleAnimations::create(BubbleAnimations::kSkeleton, name, mode);
        a->setPosition(at);
        m_sceneNode->addChild(a, 12, kTagBulletEffect);
        return a;
    };
    switch (m_skill) {
        case SKILL_TEMPTATION: {
            auto* burst = BubbleAnimations::create(BubbleAnimations::kSkeleton, "temptationBomb", BubbleAnimations::kOnceThenEnd);
            burst->setPosition(at);
            burst->setCallBack(nullptr, [this](eng::Node*) { duwuBombCall(); });  // a child: no retain
            m_sceneNode->addChild(burst, 12);
            break;
        }
        case SKILL_TIMEBLT: {
            UserInfo::shardUserInfo()->playEffect("timeboom.mp3");
            effect("dingshizhadan", BubbleAnimations::kLoop);
            // The zombies are children of m_zoomNode, so the point is carried over through world
            // coordinates: (150, -100) in the scene becomes (100, 0) there.
            const eng::Vec2 bomb = m_zoomNode->convertToNodeSpace(m_sceneNode->convertToWorldSpace(at));
            // Walks a copy, because removeZoomFromAllZooms erases from m_zooms and would upset the
            // loop if a zombie left during the call.
            for (AllZoombies* z : std::vector<AllZoombies*>(m_zooms)) z->addTimeBomb(bomb);
            scheduleOnce([this](float) { timeBombCall(); }, "timeBombCall", 3.f);
            break;
        }
        case SKILL_BOMBBLT:
            effect("bomb", BubbleAnimations::kLoop);
            scheduleOnce([this](float) { timeBombCall(); }, "timeBombCall", 0.5f);
            break;
        default:
            timeBombCall();
            break;
    }
}

void zoomAniLayer::duwuBombCall() {
    if (!m_bullet) return;
    auto* cloud = BubbleAnimations::create();
    cloud->myInitSpell(BubbleAnimations::kSkeleton, "duwu", "duwu", BubbleAnimations::kLoop, "chuxian", false);
    cloud->changeAniWhenEnd("duwu", true);
    cloud->setPosition(m_bullet->getPosition());
    m_sceneNode->addChild(cloud, 12, kTagBulletEffect);
    // The cloud loops, so a timer takes it away after 2 s. The crowd check below runs on its own
    // and may go on longer.
    scheduleOnce([this](float) { m_sceneNode->removeChildByTag(kTagBulletEffect); }, "duwuEnd", 2.f);
    for (AllZoombies* z : std::vector<AllZoombies*>(m_zooms)) z->temptationbulletCall();
    schedule([this](float) {
        UserInfo::shardUserInfo()->playEffect(eng::format("zoomhit%d.mp3", 1 + static_cast<int>(eng::random32() % 2)));
        // The scene waits until removeZoomFromAllZooms has brought the crowd down to one or none,
        // checked every 0.5 s. The check then stops itself, so the ending is scheduled once.
        if (m_zooms.size() > 1) return;
        unschedule(kTemptCheck);
        scheduleOnce([this](float) { removeSelf(); }, "removeSelf", 1.5f);
    }, kTemptCheck, 0.5f);
    removeBullet();
}

void zoomAniLayer::timeBombCall() {
    UserInfo::shardUserInfo()->playEffect("boom.mp3");
    m_sceneNode->removeChildByTag(kTagBulletEffect);
    auto* boom = BubbleAnimations::create(BubbleAnimations::kSkeleton, "zhadanbaozha", BubbleAnimations::kOnceThenEnd);
    // Reads the bullet's position, which is why removeBullet comes at the end of this method. If
    // the bullet is gone, the crowd's node gives the place.
    boom->setPosition((m_bullet ? m_bullet->getPosition() : m_zoomNode->getPosition()) + eng::Vec2{0, -30});
    boom->setCallBack(nullptr, [this](eng::Node*) { removeSelf(); });  // a child: no retain
    m_sceneNode->addChild(boom, 12);
    burnAll();
    removeBullet();
}

// Empties m_zooms before the first zombie burns, so a zombie that takes itself off the list
// meanwhile does not disturb the vector being walked.
void zoomAniLayer::burnAll() {
    std::vector<AllZoombies*> crowd;
    crowd.swap(m_zooms);
    for (AllZoombies* z : crowd) z->deadByFire();
}

void zoomAniLayer::removeBullet() {
    if (!m_bullet) return;
    m_bullet->removeFromParent();
    // Removal can free the sprite, and the other steps test m_bullet before they use it, so the
    // pointer must not outlive it.
    m_bullet = nullptr;
}
