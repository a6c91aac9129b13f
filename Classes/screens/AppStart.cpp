/*
 * Wraps a new BubbleManhua layer in a scene and returns it.
 */
#include "screens/AppStart.h"

#include "engine/core/Scene.h"
#include "screens/BubbleManhua.h"

eng::Scene* createAppFirstScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(BubbleManhua::create());
    return scene;
}
