// The teaching mask: which touches reach the screen under it, and what it shows for a type.
#include <gtest/gtest.h>

#include "common/AllBubbles.h"
#include "common/zhezhaoLayer.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/TouchPriority.h"
#include "support/EngineTest.h"

namespace {

// Stands for a menu under the mask: it takes every touch that reaches it.
class Recorder : public eng::Layer {
public:
    // The layer is autoreleased, so it lasts only if a parent retains it; SetUp adds it to the
    // scene at once.
    static Recorder* create() {
        auto* r = new Recorder();
        r->init();
        r->autorelease();
        r->setTouchPriority(eng::kMenuTouchPriority);
        r->setTouchEnabled(true);
        return r;
    }
    // Returning true claims the touch, so the count rises by one for each touch that gets past the
    // mask.
    bool onTouchBegan(eng::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MaskTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        below = Recorder::create();
        scene->addChild(below);
    }
    // The number of these points whose tap reached the screen under the mask.
    int passed(std::initializer_list<eng::Vec2> points) {
        // The recorder's count runs on through the whole test, so only the difference belongs to
        // these points.
        const int before = below->began;
        for (eng::Vec2 p : points) tap(p);
        return below->began - before;
    }
    eng::Scene* scene = nullptr;
    Recorder* below = nullptr;
};

TEST_F(MaskTest, TouchesInsideTheHolesPassAndTheRestAreSwallowed) {
    // hengxiang.png is 100 x 100; at scale 0.6 the hole spans 60 x 60 around its point.
    auto* mask = zhezhaoLayer::createZheZhaoLayer({320, 480}, 0.6f, 6);
    ASSERT_TRUE(mask);
    // Opens a second hole besides the one given at creation; both must let touches through.
    mask->setTwoCircle({320, 200});
    eng::Sprite* skip = eng::Sprite::createWithSpriteFrame(AllBubbles::getSpriteFrame("tiaoguo.png", "loginUI.plist"));
    skip->setPosition({560, 240});
    scene->addChild(skip, 500);
    // The sprite lies outside both holes, so a tap on it can pass only because of this call.
    mask->letThrough(skip);
    scene->addChild(mask, 1);
    frames(1);
    // The first hole covers x from 290 to 350 and y from 450 to 510. The points (295, 505) and
    // (345, 455) lie 5 inside its corners, while (320, 515) and (285, 480) further down lie 5
    // outside its edges.
    EXPECT_EQ(passed({{320, 480}, {295, 505}, {345, 455}}), 3) << "inside the first hole";
    EXPECT_EQ(passed({{320, 200}}), 1) << "inside the second hole";
    EXPECT_EQ(passed({{560, 240}}), 1) << "on the node let through";
    EXPECT_EQ(passed({{320, 515}, {285, 480}, {320, 700}, {20, 20}}), 0) << "outside every hole";
    mask->removeFromParent();
    EXPECT_EQ(passed({{320, 700}}), 1) << "gone with the mask";
}

TEST_F(MaskTest, AButtonOverTheMaskTakesItsTapAndMayCloseTheMask) {
    auto* mask = zhezhaoLayer::createZheZhaoLayer({320, 480}, 0.6f, 32);
    eng::Sprite* skip = eng::Sprite::createWithSpriteFrame(AllBubbles::getSpriteFrame("tiaoguo.png", "loginUI.plist"));
    skip->setPosition({560, 240});
    scene->addChild(skip, 500);
    int taps = 0;
    eng::RefPtr<eng::Node> keep(mask);  // looked at after the tap removed it
    // The callback removes the mask and the button while their own touch is still being handled,
    // which must neither crash nor hand that touch on to the layer below.
    mask->addButton(skip, [&] {
        ++taps;
        mask->removeFromParent();
        skip->removeFromParent();
    });
    scene->addChild(mask, 1);
    frames(1);
    touchDown({560, 240});
    touchUp({320, 700});  // released elsewhere: no tap
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(passed({{560, 240}}), 0) << "the tap is the mask's, not the screen's below";
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(mask->getParent(), nullptr);
    // The mask is gone by now, so a point outside its former hole reaches the layer below.
    EXPECT_EQ(passed({{320, 700}}), 1);
}

TEST_F(MaskTest, ScaleZeroLeavesNoHoleAndTheRaisedHoleMoves) {
    // With scale 0 the stencil gets no child, so even the point the mask was created for is
    // swallowed.
    auto* closed = zhezhaoLayer::createZheZhaoLayer({320, 480}, 0, 11);
    scene->addChild(closed, 1);
    frames(1);
    EXPECT_EQ(closed->getStencil()->getChildrenCount(), 0u);
    EXPECT_EQ(passed({{320, 480}}), 0);
    closed->removeFromParent();

    // The last argument moves the hole up: (300, 550), 70 above the given point, now passes and
    // the given point itself does not.
    auto* raised = zhezhaoLayer::createZheZhaoLayer({320, 480}, 0.6f, 6, false, true);
    scene->addChild(raised, 1);
    frames(1);
    EXPECT_EQ(passed({{300, 550}}), 1);
    EXPECT_EQ(passed({{320, 480}}), 0);
}

// The hand and the cat are chosen separately: type 2 has the cat alone, type 18 the hand alone,
// type 1001 neither.
TEST_F(MaskTest, TypeChoosesHandCatAndText) {
    struct Case {
        int type;
        bool hand, cat;
        const char* textStart;  // empty: an empty speech frame or none
    };
    const Case cases[] = {
        {1, true, true, "点击瞄准区域开炮"},
        {2, false, true, "我们打掉的泡泡"},
        {32, true, true, "变色泡泡会每隔"},
        {1001, false, false, ""},
        {11101, true, false, ""},
        {18, true, false, ""},
        {39, true, true, ""},  // a hint type without a text shows an empty frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* mask = zhezhaoLayer::createZheZhaoLayer({320, 480}, 0.6f, c.type);
        bool hand = false;
        // The hand has no accessor here; it is recognised as a sprite child with z-order 6, so
        // another sprite at that order would count as one.
        for (eng::Node* child : mask->getChildren())
            if (auto* sp = dynamic_cast<eng::Sprite*>(child); sp && child->getZOrder() == 6) hand = true;
        EXPECT_EQ(hand, c.hand);
        EXPECT_EQ(mask->getSayFrame() != nullptr, c.cat);
        const std::string text = zhezhaoLayer::textForType(c.type);
        // True when the text begins with textStart. An empty start fits every text, so those rows
        // rest on the hand, cat and label checks.
        EXPECT_EQ(text.rfind(c.textStart, 0), 0u) << text;
        if (c.cat) {
            const bool hasLabel = mask->getSayFrame()->getChildrenCount() > 0;
            // The speech frame has a child exactly when the type has a text; type 39 shows the
            // frame with nothing in it.
            EXPECT_EQ(hasLabel, !text.empty());
        }
    }
}

}  // namespace
