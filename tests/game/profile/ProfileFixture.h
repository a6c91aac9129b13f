#pragma once
// A profile over the test's private store, restartable as at the next start of the game, and a
// scripted Java side that records every call and answers what a test tells it to.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JavaBridge.h"
#include "engine/services/KeyValueStore.h"
#include "profile/UserInfo.h"
#include "support/EngineTest.h"

class ScriptedJava : public eng::JavaBridge {
public:
    struct Call {
        std::string cls, method, signature;
        std::vector<eng::JavaValue> args;
    };
    std::vector<Call> calls;
    // Answers by method name; a method listed in `missing` is reported as absent.
    std::map<std::string, eng::JavaValue> answers;
    std::vector<std::string> missing;
    // Runs before each recorded call answers (a test may kill the process there).
    std::function<void(const Call&)> onCall;

    bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                    const std::vector<eng::JavaValue>& args, eng::JavaValue* result) override {
        for (const auto& m : missing)
            if (m == method) return false;
        calls.push_back({cls, method, signature, args});
        if (onCall) onCall(calls.back());
        auto it = answers.find(method);
        if (result && it != answers.end()) *result = it->second;
        return true;
    }
    int count(const std::string& method) const {
        int n = 0;
        for (const auto& c : calls) n += c.method == method;
        return n;
    }
    const Call* last(const std::string& method) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
};

class ProfileTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UserInfo::resetShared();
        java = std::make_shared<ScriptedJava>();
        previousJava_ = eng::JavaBridge::install(java);
    }
    void TearDown() override {
        UserInfo::resetShared();
        eng::JavaBridge::install(previousJava_);
        EngineTest::TearDown();
    }
    UserInfo& profile() { return *UserInfo::shardUserInfo(); }
    eng::KeyValueStore& kv() { return *eng::KeyValueStore::getInstance(); }
    // A fresh profile over the store as it is on disk, as at the next start of the game.
    UserInfo& restart() {
        UserInfo::resetShared();
        eng::KeyValueStore::close();
        return profile();
    }

    std::shared_ptr<ScriptedJava> java;

private:
    std::shared_ptr<eng::JavaBridge> previousJava_;
};
