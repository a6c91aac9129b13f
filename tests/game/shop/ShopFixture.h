#pragma once
// A fresh profile over the test's own store, a Java side that accepts every call, and a scene to
// put the economy screens on.
#include <memory>

#include "engine/core/Scene.h"
#include "engine/platform/JavaBridge.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"

class AcceptingJava : public eng::JavaBridge {
public:
    int charges = 0;
    bool callStatic(const std::string&, const std::string& method, const std::string&,
                    const std::vector<eng::JavaValue>&, eng::JavaValue*) override {
        charges += method == "sendSMS";
        return true;
    }
};

class ShopFixture : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        java = std::make_shared<AcceptingJava>();
        previousJava_ = eng::JavaBridge::install(java);
        scene = runScene();
    }
    void TearDown() override {
        UserInfo::resetShared();
        eng::JavaBridge::install(previousJava_);
        EngineTest::TearDown();
    }
    UserInfo& user() { return *UserInfo::shardUserInfo(); }
    // The Java side's approval of the pending charge.
    void approve() { user().finishPendingPurchase(1); }
    eng::Scene* scene = nullptr;
    std::shared_ptr<AcceptingJava> java;

private:
    std::shared_ptr<eng::JavaBridge> previousJava_;
};
