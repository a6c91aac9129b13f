#pragma once
// A fresh profile over the test's own store, and a scene to put the economy screens on.
#include "engine/core/Scene.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"

class ShopFixture : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        scene = runScene();
    }
    void TearDown() override {
        UserInfo::resetShared();
        EngineTest::TearDown();
    }
    UserInfo& user() { return *UserInfo::shardUserInfo(); }
    eng::Scene* scene = nullptr;
};
