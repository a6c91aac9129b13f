#include "battle/BattleLaunch.h"

#include <memory>

#include <algorithm>

#include "common/ParseXML.h"
#include "sim/BattleBot.h"
#include "profile/UserInfo.h"
#include "engine/core/Scene.h"

int battleModeNamed(const std::string& name) {
    return name == "endless"   ? MainGameLayer::kModeEndless
           : name == "counter" ? MainGameLayer::kModeCounter
                               : MainGameLayer::kModeStory;
}

bool hasBattleData(const BattleStart& start) {
    const int formation = start.formation > 0 ? start.formation : start.mode == MainGameLayer::kModeStory ? start.level : 0;
    if (formation <= 0) return true;
    std::vector<int> cells, serve;
    ParseXML().parseCSVFromBubbleData(std::to_string(formation), cells, serve);
    return std::any_of(cells.begin(), cells.end(), [](int c) { return c != 0; });
}

eng::Scene* createBattleScene(const BattleStart& start, MainGameLayer** battle) {
    UserInfo* user = UserInfo::shardUserInfo();
    user->m_curLevel = start.level;
    user->m_playModel = start.mode;
    MainGameLayer::setNextFormation(start.formation);
    MainGameLayer* layer = MainGameLayer::createMainGameLayer();
    MainGameLayer::setNextFormation(0);
    if (!layer) return nullptr;
    // The items the bag chose (none when the battle is opened directly); before the scene is entered,
    // where the slots and the bar are built.
    layer->addSkillVec(user->m_battleItems, user->m_battleItems2);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    if (!start.lessons) layer->skipLessons();
    if (start.skipIntro) layer->startImmediately();
    if (battle) *battle = layer;
    return scene;
}

eng::Scene* createStartBattleScene(int level, const std::string& mode, bool autoplay) {
    BattleStart start;
    start.level = level;
    start.mode = battleModeNamed(mode);
    MainGameLayer* battle = nullptr;
    eng::Scene* scene = createBattleScene(start, &battle);
    if (!scene || !autoplay) return scene;
    battle->skipLessons();
    // The bot reads the description panel away, then shoots whenever the launcher is ready. It runs
    // on the scene, so that it can close a hint or dialog that holds the battle paused.
    auto bot = std::make_shared<BattleBot>(battle);
    scene->schedule([battle, bot](float) {
        if (battle->m_descShown) {
            battle->startImmediately();
            return;
        }
        bot->tick();
    }, "autoplay", 0.25f);
    return scene;
}
