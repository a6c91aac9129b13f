/*
 * Gives the screens their common lookups, actions and label helpers. The lookups work on whatever
 * scene the director is running at that moment, and addScreenOnce checks the same tags that
 * findScreen searches, so a screen added that way can be found again by its tag. A missing scene,
 * node or header is tolerated: the helpers then return null or false, or do nothing.
 */
#include "screens/ScreenKit.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

namespace screens {

Scene* runningScene() { return Director::getInstance()->getRunningScene(); }

Node* findScreen(int tag) {
    Scene* scene = runningScene();
    return scene ? scene->getChildByTag(tag) : nullptr;
}

bool addScreenOnce(Node* screen, int tag, int z) {
    Scene* scene = runningScene();
    if (!scene || !screen) return false;
    if (scene->getChildByTag(tag)) {
        log("screen %d is already open", tag);
        return false;
    }
    scene->addChild(screen, z, tag);
    return true;
}

Size winSize() { return Director::getInstance()->getWinSize(); }
float aspectFactor() { return Director::getInstance()->getAspectFactor(); }

void popIn(Node* node, float top, float end) {
    if (!node) return;
    node->setScale(0.3f);
    node->runAction(Sequence::create(ScaleTo::create(0.17f, top), ScaleTo::create(0.13f, end)));
}

void bobForever(Node* node, float pause, float lift, float upTime, float downTime) {
    if (!node) return;
    auto* hop = Sequence::create(MoveBy::create(upTime, {0, lift}), MoveBy::create(downTime, {0, -lift}));
    // MoveBy is relative, and the equal lift and drop bring the node back to where it began, so
    // endless repeats don't drift. With the default 0.1 s legs the two hops take 0.4 s before the
    // pause.
    node->runAction(RepeatForever::create(Sequence::create(Repeat::create(hop, 2), DelayTime::create(pause))));
}

void showEnterLayer(int enterTag) {
    if (enterTag <= 0) return;
    Node* opener = findScreen(enterTag);
    // An opener that is still visible is left alone, so its pop-in and music are not started
    // again.
    if (!opener || opener->isVisible()) return;
    opener->setVisible(true);
    if (enterTag == ScreenTag::kMainMenu) {
        popIn(opener->getChildByTag(ScreenTag::kMenuMainNode));
        front_links::runMusic(MusicTag::kMenu);
    }
}

Sprite* spriteFromSheet(const std::string& frame, const std::string& sheet) {
    auto* cache = SpriteFrameCache::getInstance();
    if (!cache->getSpriteFrameByName(frame) && !sheet.empty()) cache->addSpriteFramesWithFile(sheet);
    // Looked up a second time because the sheet may not hold the frame either.
    if (cache->getSpriteFrameByName(frame)) return Sprite::createWithSpriteFrameName(frame);
    return Sprite::create(frame);
}

std::string headIconFrame(int icon) {
    // Icon 7 gives touxiang_07.png, while 0 and 11 both fall back to touxiang_01.png.
    if (icon < 1 || icon > 10) icon = 1;
    return format("touxiang_%.2d.png", icon);
}

Node* whiteDigits(const std::string& text) { return DigitLabel::create(text, "shuizi_02.png", 21, 24, '/'); }

void setLabelText(Node* label, const std::string& text) {
    if (auto* d = dynamic_cast<DigitLabel*>(label)) d->setString(text);
    else if (auto* b = dynamic_cast<BitmapLabel*>(label)) b->setString(text);
    else if (auto* t = dynamic_cast<TextLabel*>(label)) t->setString(text);
}

void refreshHeaderMoney() {
    // The cast also gives null when no header is on the scene, so callers need not check.
    if (auto* header = dynamic_cast<BubbleHeadNodeLayer*>(findScreen(ScreenTag::kHeader))) header->refreshMoney();
}

}  // namespace screens
