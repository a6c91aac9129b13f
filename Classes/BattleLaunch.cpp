/*
 * Stores level and mode in the profile, then builds the battle layer and wraps it in a new scene.
 */
#include "BattleLaunch.h"

#include "UserInfo.h"
#include "engine/core/Scene.h"

eng::Scene* createBattleScene(const BattleStart& start, MainGameLayer** battle) {
    UserInfo* user = UserInfo::shardUserInfo();
    user->m_curLevel = start.level;
    user->m_playModel = start.mode;
    MainGameLayer::setNextFormation(start.formation);
    MainGameLayer* layer = MainGameLayer::createMainGameLayer();
    // The setting is static, so it is cleared even when creation failed, before another battle can
    // inherit it.
    MainGameLayer::setNextFormation(0);
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    if (start.skipIntro) layer->startImmediately();
    if (battle) *battle = layer;
    return scene;
}
