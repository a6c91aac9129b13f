#pragma once
// Headless rendering tests: fixture assets in the test's directory (first on the search path), fresh
// texture, frame and font caches, and a recording renderer on the director.
#include <string>

#include "../../render/AssetFixtures.h"
#include "engine/label/BitmapFont.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "support/EngineTest.h"

class RenderFixture : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        purgeGraphicsCaches();
        addAssetDir(dataDir);
        director()->setRenderer(&recorder);
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        EngineTest::TearDown();
        purgeGraphicsCaches();
    }
    std::string path(const std::string& name) const { return dataDir + "/" + name; }
    // Runs the scene with the node in it and draws one frame.
    void drawFrameWith(eng::Node* node) {
        eng::Scene* s = eng::Scene::create();
        s->addChild(node);
        runScene(s);
    }
    int countLogged(const std::string& text) const {
        int n = 0;
        for (auto& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }

    eng::RecordingRenderer recorder;
};
