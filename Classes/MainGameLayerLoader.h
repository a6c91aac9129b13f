#pragma once
// Registers the battle scene under its layout class name "BubbleGameScene".
#include "MainGameLayer.h"
#include "engine/layout/NodeLoaderLibrary.h"

class MainGameLayerLoader {
public:
    static constexpr const char* kClassName = "BubbleGameScene";
    static void registerLoader() {
        auto* lib = eng::NodeLoaderLibrary::getInstance();
        if (!lib->hasLoader(kClassName)) lib->registerClass<MainGameLayer>(kClassName);
    }
};
