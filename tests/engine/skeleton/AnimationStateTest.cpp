#include <gtest/gtest.h>

#include <vector>

#include "SkeletonFixture.h"
#include "engine/skeleton/AnimationState.h"

using namespace eng;

namespace {

class AnimationStateTest : public SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        data = SkeletonData::load("robot.json");
        ASSERT_TRUE(data);
        state = std::make_unique<AnimationState>(data);
        skeleton = std::make_unique<Skeleton>(data);
        state->setCompleteListener([this](const std::string& name, int n) { completions.push_back(name); });
    }
    // Steps whole 1/60 s frames for t seconds of game time.
    void run(float t) {
        int n = static_cast<int>(t * 60 + 0.5f);
        for (int i = 0; i < n; ++i) state->update(1.f / 60);
    }
    const BonePose& pose(const char* bone) {
        state->apply(*skeleton);
        return skeleton->bonePoses()[data->findBone(bone)];
    }

    std::shared_ptr<const SkeletonData> data;
    std::unique_ptr<AnimationState> state;
    std::unique_ptr<Skeleton> skeleton;
    std::vector<std::string> completions;
};

TEST_F(AnimationStateTest, CompletionFollowsTheTimeScale) {
    struct Case {
        float scale;
        float before, after;  // game time just before and just after the 1 s animation completes
    };
    for (Case c : {Case{1, 59 / 60.f, 1}, Case{0.5f, 119 / 60.f, 2}, Case{2, 29 / 60.f, 0.5f}}) {
        SCOPED_TRACE(c.scale);
        completions.clear();
        state->setTimeScale(c.scale);
        ASSERT_TRUE(state->setAnimation("walk", false));
        run(c.before);
        EXPECT_FALSE(state->isComplete());
        run(c.after - c.before);
        EXPECT_TRUE(state->isComplete());
        EXPECT_EQ(completions, std::vector<std::string>{"walk"});
        // A one-shot animation completes once and holds its last pose.
        run(3);
        EXPECT_EQ(completions.size(), 1u);
        EXPECT_NEAR(pose("arm").rotation, 90 + 90, 1e-3);
    }
}

TEST_F(AnimationStateTest, LoopingCountsEveryCycleAndWraps) {
    state->setAnimation("walk", true);
    run(2.5f);
    EXPECT_EQ(state->completedCycles(), 2);
    EXPECT_EQ(completions.size(), 2u);
    EXPECT_NEAR(pose("arm").rotation, 90 + 45, 1e-2);  // halfway through the third cycle
    state->setTimeScale(0);
    run(5);
    EXPECT_EQ(state->completedCycles(), 2);
}

TEST_F(AnimationStateTest, QueuedAnimationStartsAfterACrossFade) {
    state->setAnimation("walk", true);
    run(0.5f);
    state->setMix("walk", "jump", 0.5f);
    state->setAnimation("jump", false);
    state->addAnimation("idle", true);
    EXPECT_TRUE(state->isMixing());

    // Halfway through the mix each pose weighs half: walk's arm is at 0.75 s (67.5 degrees on top of
    // the setup 90), jump's arm keeps the setup pose; jump's root has risen 5 of which half shows.
    run(0.25f);
    EXPECT_NEAR(pose("arm").rotation, 90 + 67.5f * 0.5f, 0.1f);
    EXPECT_NEAR(pose("root").y, 2.5f, 0.05f);
    EXPECT_EQ(state->getCurrentAnimationName(), "jump");

    // jump (0.5 s) ends, completes once and hands over to idle without a mix of its own.
    run(0.25f);
    EXPECT_EQ(state->getCurrentAnimationName(), "idle");
    EXPECT_FALSE(state->isMixing());
    EXPECT_EQ(completions, std::vector<std::string>{"jump"});
    EXPECT_NEAR(pose("root").y, 0, 1e-4);  // idle keys nothing: setup pose
    run(2);
    EXPECT_EQ(completions.back(), "idle");
}

TEST_F(AnimationStateTest, QueueBehindALoopWaitsForTheEndOfTheCurrentCycle) {
    state->setAnimation("walk", true);
    run(2.25f);  // in the third cycle
    state->addAnimation("jump", false);
    run(0.5f);
    EXPECT_EQ(state->getCurrentAnimationName(), "walk");
    run(0.25f);  // 3.0 s: the third cycle ends
    EXPECT_EQ(state->getCurrentAnimationName(), "jump");
    // The rest of the frame that crossed the end carries over, so a chain keeps exact durations.
    EXPECT_NEAR(state->getCurrent()->time, 0, 1.f / 60 + 1e-4);
}

TEST_F(AnimationStateTest, DelayedQueueAndQueueBehindAFinishedOneShot) {
    state->setAnimation("walk", true);
    state->addAnimation("jump", false, 0.3f);
    run(0.3f);
    EXPECT_EQ(state->getCurrentAnimationName(), "jump");
    run(1);  // jump finished and holds
    state->addAnimation("idle", false);
    run(1.f / 60);
    EXPECT_EQ(state->getCurrentAnimationName(), "idle");
}

TEST_F(AnimationStateTest, ListenerMayReplaceOrClearTheTrack) {
    state->setCompleteListener([this](const std::string& name, int) {
        completions.push_back(name);
        if (name == "jump") state->setAnimation("walk", true);
        else state->clear();
    });
    state->setAnimation("jump", false);
    state->addAnimation("idle", false);  // dropped by the listener's setAnimation
    run(0.5f);
    EXPECT_EQ(state->getCurrentAnimationName(), "walk");
    run(1);
    EXPECT_EQ(completions, (std::vector<std::string>{"jump", "walk"}));
    EXPECT_EQ(state->getCurrent(), nullptr);
    EXPECT_NEAR(pose("arm").rotation, 90, 1e-4);  // cleared: the setup pose
}

TEST_F(AnimationStateTest, UnknownNamesAreRefusedAndLogged) {
    state->setAnimation("walk", true);
    EXPECT_FALSE(state->setAnimation("fly", true));
    EXPECT_FALSE(state->addAnimation("fly", true));
    EXPECT_TRUE(logged("no animation \"fly\""));
    EXPECT_EQ(state->getCurrentAnimationName(), "walk");
    EXPECT_FLOAT_EQ(state->getDuration("fly"), 0);
    EXPECT_FLOAT_EQ(state->getDuration("idle"), 2);
}

TEST_F(AnimationStateTest, SteppedKeysHoldUntilTheNextKey) {
    state->setAnimation("step", false);
    run(0.5f);
    EXPECT_FLOAT_EQ(pose("root").x, 0);
    run(0.5f);
    EXPECT_FLOAT_EQ(pose("root").x, 8);
}

TEST_F(AnimationStateTest, AttachmentKeysSwitchTheSlot) {
    int glow = data->findSlot("glow");
    state->setAnimation("jump", false);
    state->apply(*skeleton);
    EXPECT_GE(skeleton->attachmentOf(glow), 0);
    run(0.25f);
    state->apply(*skeleton);
    EXPECT_EQ(skeleton->attachmentOf(glow), -1);
}

TEST_F(AnimationStateTest, ZeroLengthAnimationsCompleteAtOnce) {
    std::string error;
    auto flat = SkeletonData::parse(R"({ "bones": [ { "name": "r" } ], "animations": { "blink": {}, "b": {} } })", error);
    ASSERT_TRUE(flat) << error;
    AnimationState s(flat);
    int n = 0;
    s.setCompleteListener([&n](const std::string&, int) { ++n; });
    s.setAnimation("blink", true);
    s.addAnimation("b", false);
    s.update(1.f / 60);
    EXPECT_EQ(s.getCurrentAnimationName(), "b");
    EXPECT_EQ(n, 2);
    s.update(1.f / 60);
    EXPECT_EQ(n, 2);  // a finished zero-length one-shot does not complete again
}

}  // namespace
