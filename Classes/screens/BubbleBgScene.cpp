/*
 * Loads the menu backdrop from its layout file and dresses it up. The layout hands its named nodes
 * to onAssignMember, which fills the three fields; onNodeLoaded relies on them to scale the
 * picture, hide the title and set zombies walking around the grass strip.
 */
#include "screens/BubbleBgScene.h"

#include "engine/base/Log.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/Sprite.h"
#include "profile/UserInfo.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"

using namespace eng;

BubbleBgScene* BubbleBgScene::create() {
    auto* layer = new BubbleBgScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BubbleBgScene* BubbleBgScene::createBubbleBgScene(Node* parent) {
    BubbleBgScene* bg = screens::readScreen<BubbleBgScene>(kClassName, "BubbleBg.ccbi");
    if (bg && parent) parent->addChild(bg, 0, ScreenTag::kBackground);
    return bg;
}

bool BubbleBgScene::onAssignMember(Ref*, const std::string& name, Node* node) {
    if (name == "titleNode") return screens::bindNode(titleNode, node);
    if (name == "caodiSp") return screens::bindNode(caodiSp, node);
    if (name == "bgSprite1") return screens::bindNode(bgSprite1, node);
    return false;
}

void BubbleBgScene::onNodeLoaded(Node*) {
    // If one of the three nodes is missing from the layout, the backdrop stays undecorated.
    if (!caodiSp || !bgSprite1 || !titleNode) return;
    caodiSp->setZOrder(1);
    const float k = screens::aspectFactor();
    // The extra 0.1 makes the picture overlap the edges: a factor of 1.2 gives a scale of 1.3.
    if (k > 1) bgSprite1->setScale(k + 0.1f);
    else log("图像出屏幕");
    titleNode->setVisible(false);

    auto* crowd = Node::create();
    crowd->setPosition(caodiSp->getPosition() + Vec2{0, 20});
    addChild(crowd, 0);
    const float w = screens::winSize().width;
    // x counts from the grass strip's position: at a width of 640 the second zombie starts at
    // -420.
    const struct { int kind; float x; } kZombies[] = {{5, -100}, {4, -w / 2 - 100}, {3, w / 2 + 100}, {5, w / 2}, {3, 100}};
    for (const auto& z : kZombies) front_links::addWanderingZombie(crowd, z.kind, {z.x, 0}, 0.9f);

    if (UserInfo::shardUserInfo()->m_sdkType == 0) {
        Size win = screens::winSize();
        auto* test = TextLabel::create("仅供测试!!!", "Helvetica", 35);
        test->setColor({255, 0, 0});
        test->setAnchorPoint({1, 1});
        test->setPosition(0.95f * win.width, 0.9f * win.height);
        addChild(test, 1000);
    }
}
