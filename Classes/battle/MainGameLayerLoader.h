#pragma once
// Registers the battle scene under its layout class name "BubbleGameScene".
#include "battle/MainGameLayer.h"
#include "engine/layout/LoaderRegistry.h"

class MainGameLayerLoader {
public:
    static constexpr const char* kClassName = "BubbleGameScene";
    static void registerLoader() {
        auto* lib = eng::LoaderRegistry::getInstance();
        if (!lib->hasLoader(kClassName)) lib->registerClass<MainGameLayer>(kClassName);
    }
};
