#include "FirstScene.h"

#include "battle/BattleLaunch.h"
#include "screens/AppStart.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/label/TextLabel.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

SceneFactory firstSceneFactory(const Options& o) {
    // Without --level the game starts as on the phone, at the intro comic. --level N goes straight
    // into battle N (--autoplay lets the bot play); the engine demo shows only when it cannot be built.
    if (!o.level) return [] { return createAppFirstScene(); };
    const int level = *o.level;
    const std::string mode = o.mode;
    const bool autoplay = o.autoplay;
    return [level, mode, autoplay] {
        Scene* battle = createStartBattleScene(level, mode, autoplay);
        return battle ? battle : createDemoScene();
    };
}

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    Size win = Director::getInstance()->getWinSize();
    scene->addChild(ColorLayer::create(Color4B(20, 30, 50, 255)));

    auto* shapes = DrawNode::create();
    for (int i = 0; i < 6; ++i) {
        Color4F c[6] = {{1, .2f, .2f, 1}, {1, .8f, .1f, 1}, {.2f, .8f, .2f, 1}, {.2f, .5f, 1, 1}, {.7f, .3f, 1, 1}, {1, 1, 1, 1}};
        shapes->drawDot({110.f + i * 84.f, win.height * 0.5f}, 36, c[i]);
    }
    scene->addChild(shapes);

    // A dimmed veil with a round hole, as tutorials show it.
    auto* hole = DrawNode::create();
    hole->drawDot({320, win.height * 0.5f}, 70, {1, 1, 1, 1});
    auto* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    clip->addChild(ColorLayer::create(Color4B(0, 0, 0, 160)));
    scene->addChild(clip);

    auto* title = TextLabel::create("泡泡大战僵尸", "Helvetica-Bold", 56);
    title->setPosition(win.width / 2, win.height * 0.75f);
    title->setColor({255, 220, 80});
    scene->addChild(title);
    auto* hint = TextLabel::create("引擎演示：颜色层、形状、裁剪与文字", "Arial-BoldMT", 26, {520, 0}, TextHAlign::Center);
    hint->setPosition(win.width / 2, win.height * 0.25f);
    scene->addChild(hint);
    return scene;
}
