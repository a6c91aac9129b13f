#pragma once
// A fresh profile over the test's private store and a running scene to put screens on.
#include "engine/core/Scene.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"

namespace screens_test {

class ScreensTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        user = UserInfo::shardUserInfo();
    }
    void TearDown() override {
        director()->reset();
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    // Replaces the running scene and steps one frame so the scene has entered.
    eng::Scene* enter(eng::Scene* scene) {
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
            frames(1);
        } else {
            runScene(scene);
        }
        return director()->getRunningScene();
    }
    eng::Node* onScene(int tag) { return director()->getRunningScene()->getChildByTag(tag); }
    // A tap at the world centre of a node.
    void tapNode(eng::Node* node) {
        eng::Vec2 local{node->getContentSize().width / 2, node->getContentSize().height / 2};
        tap(node->convertToWorldSpace(local));
    }

    UserInfo* user = nullptr;
};

}  // namespace screens_test
