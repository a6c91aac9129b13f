/*
 * Shared helpers for the economy screens: they build sprites and buttons from sheet frames,
 * animate dialogs open and find screens in the running scene by tag. frameSprite and button both
 * resolve pictures through findFrame, which loads a sheet on demand, and fall back to a picture of
 * the same name. showEnterLayer combines sceneChild and popIn to bring back the screen a dialog
 * was opened from.
 */
#include "shop/ShopUi.h"

#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/services/Audio.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"

namespace shopui {

namespace {
eng::SpriteFrame* findFrame(const std::string& frame, const std::string& sheet) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    eng::SpriteFrame* f = cache->getSpriteFrameByName(frame);
    // The sheet is loaded only after the cache misses, then the lookup is repeated; with an empty
    // sheet name a miss stays null.
    if (!f && !sheet.empty()) {
        cache->addSpriteFramesWithFile(sheet);
        f = cache->getSpriteFrameByName(frame);
    }
    return f;
}
}  // namespace

eng::Sprite* frameSprite(const std::string& frame, const std::string& sheet) {
    if (eng::SpriteFrame* f = findFrame(frame, sheet)) return eng::Sprite::createWithSpriteFrame(f);
    return eng::Sprite::create(frame);
}

eng::ControlButton* button(const std::string& frame, eng::Size size, int priority, std::function<void()> onTap,
                           const std::string& sheet) {
    eng::SpriteFrame* f = findFrame(frame, sheet);
    eng::NineSliceSprite* bg = f ? eng::NineSliceSprite::createWithSpriteFrame(f) : eng::NineSliceSprite::create(frame);
    auto* b = eng::ControlButton::create(bg);
    b->setPreferredSize(size);
    b->setTouchPriority(priority);
    // onTap is moved into the handler, so whatever it captures must stay valid as long as the
    // button can be tapped.
    b->addHandler([onTap = std::move(onTap)](eng::Ref*, eng::ControlEvent) { onTap(); },
                  eng::ControlEvent::TouchUpInside);
    return b;
}

void popIn(eng::Node* node, float peak, float rest) {
    node->setScale(0.3f);
    node->runAction(eng::Sequence::create(eng::ScaleTo::create(0.17f, peak), eng::ScaleTo::create(0.13f, rest)));
}

void playEffect(const std::string& file) { UserInfo::shardUserInfo()->playEffect(file); }

void loadScreenSheets() {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"loginUI.plist", "newShopUI.plist", "myCat.plist", "shezhi.plist", "buyGoods.plist",
                              "DangongUp.plist", "qiandao.plist"})
        cache->addSpriteFramesWithFile(sheet);
}

eng::Node* sceneChild(int tag) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // There may be no running scene, so callers have to handle null.
    return scene ? scene->getChildByTag(tag) : nullptr;
}

void showEnterLayer(int enterLayer) {
    if (enterLayer <= 0) return;
    eng::Node* opener = sceneChild(enterLayer);
    // An opener that is already visible is left alone, so its panel does not pop in a second time.
    if (!opener || opener->isVisible()) return;
    opener->setVisible(true);
    if (enterLayer == 2) {
        if (eng::Node* panel = opener->getChildByTag(4001)) popIn(panel, 1.2f, 1.0f);
    }
}

}  // namespace shopui
