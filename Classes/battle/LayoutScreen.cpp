/*
 * Connects a layout file to a screen through two name tables. While the layout is read, the reader
 * asks for each member and selector by name, and the answers come from what the subclass
 * registered in init. A name not in its table gets a false or empty answer, which the strict load
 * treats as a failure. The remaining methods are small helpers for pictures, digits, buttons and
 * sound.
 */
#include "battle/LayoutScreen.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/label/DigitLabel.h"
#include "engine/ui/Control.h"
#include "profile/UserInfo.h"

bool LayoutScreen::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    auto it = m_members.find(name);
    if (it == m_members.end()) return false;
    *it->second = node;
    return true;
}

eng::ControlCallback LayoutScreen::onResolveControlSelector(eng::Ref*, const std::string& name) {
    auto it = m_controls.find(name);
    if (it == m_controls.end()) return {};
    // The function is copied into the handler, so the button does not depend on the table entry.
    auto fn = it->second;
    return [fn](eng::Ref* sender, eng::ControlEvent) { fn(sender); };
}

void LayoutScreen::swallowTouches(int priority) {
    setTouchPriority(priority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

void LayoutScreen::logLoadFailure(const std::string& file) { eng::logError("%s did not load as its screen", file.c_str()); }

// Only the shine is drawn, inside the picture's shape; the picture shown is the button below it.
eng::Node* LayoutScreen::addShiningPicture(eng::Node* parent, const std::string& frame, eng::Vec2 at, int z) {
    // The picture is a frame of a loaded sheet (ensureFrame), or else a file of its own.
    eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(frame);
    if (!picture) picture = eng::Sprite::create(frame);
    if (!picture || !parent) return nullptr;
    auto* clip = eng::ClippingNode::create(picture);
    clip->setAlphaThreshold(0.5f);
    clip->setContentSize(picture->getContentSize());
    clip->setPosition(at);
    parent->addChild(clip, z);
    if (eng::Sprite* shine = eng::Sprite::create("shuaping.png")) {
        const float w = picture->getContentSize().width;
        shine->setRotation(30);
        shine->setScaleY(3);
        // The strip starts one picture width to the left, crosses to one width on the right and is
        // put back unseen. For a 120-wide picture that is -120 to 120, in a cycle of 1 + 1 + 4 = 6
        // seconds.
        shine->setPositionX(-w);
        clip->addChild(shine, 1);
        shine->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::DelayTime::create(1), eng::MoveTo::create(1, {w, 0}), eng::Place::create({-w, 0}),
            eng::DelayTime::create(4))));
    }
    return clip;
}

void LayoutScreen::ensureFrame(const std::string& frame, const std::string& sheet) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    if (!cache->getSpriteFrameByName(frame)) cache->addSpriteFramesWithFile(sheet);
}

eng::Node* LayoutScreen::digits(const std::string& text, const std::string& atlas) {
    struct Atlas {
        const char* file;
        int w, h;
        char first;
    };
    // Each row gives the cell size and the character in the first cell. In ASCII '/' comes just
    // before '0', so the last atlas can also show counts like 3/10.
    static const Atlas kAtlases[] = {{"shuzi_03.png", 24, 27, '0'}, {"shuliang_shuzi.png", 20, 23, '0'},
                                     {"shuzi_01.png", 29, 31, '0'}, {"shuizi_02.png", 21, 24, '/'}};
    for (const Atlas& a : kAtlases)
        if (atlas == a.file) return eng::DigitLabel::create(text, a.file, a.w, a.h, a.first);
    // An unlisted atlas is logged and gives an empty node, so the caller still has something to
    // position and add.
    logLoadFailure(atlas);
    return eng::Node::create();
}

void LayoutScreen::showButton(eng::Node* button, bool on) {
    if (!button) return;
    button->setVisible(on);
    // Hiding works for any node, but only a Control can also be disabled.
    if (auto* control = dynamic_cast<eng::Control*>(button)) control->setEnabled(on);
}

void LayoutScreen::playButtonSound() { UserInfo::shardUserInfo()->playEffect("button.mp3"); }
