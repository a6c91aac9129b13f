// Idle frames: with unchanged frames skipped, what reaches the back-end is exactly the frames whose
// drawing changed, and with partial redraws only where they changed; and the frame pacer's schedule
// on a fake clock.
#include <gtest/gtest.h>

#include <functional>

#include "RenderFixture.h"
#include "engine/action/Actions.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Scene.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/render/Texture2D.h"
#include "engine/sprite/Sprite.h"

using namespace eng;

namespace {

Image solid(uint8_t r) {
    Image img;
    img.width = img.height = 4;
    img.rgba.assign(4 * 4 * 4, r);
    return img;
}

}  // namespace

class IdleFrameTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        recorder.setSkipUnchangedFrames(true);
        texture = Texture2D::createWithImage(solid(200));
        sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(100, 100);
        drawFrameWith(sprite);
    }
    // Back-end frames among the next n.
    int drawnOf(int n) {
        int before = recorder.frames();
        frames(n);
        return recorder.frames() - before;
    }
    Texture2D* texture = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(IdleFrameTest, AStillScreenIsDrawnOnceAndAMovingOneEveryFrame) {
    EXPECT_EQ(drawnOf(30), 0) << "nothing changed since the first frame";
    EXPECT_FALSE(recorder.lastFrameDrawn());

    sprite->runAction(MoveBy::create(1.f, {100, 0}));
    EXPECT_EQ(drawnOf(30), 29) << "every frame but the action's first (which applies its start)";

    frames(60);  // the move is over
    EXPECT_EQ(drawnOf(30), 0);

    // Changes that no setter of the node reports still show: new pixels, a hidden node, a forced frame.
    texture->updateImage(solid(90));
    EXPECT_EQ(drawnOf(5), 1);
    sprite->setVisible(false);
    EXPECT_EQ(drawnOf(5), 1);
    recorder.forceNextFrame();
    EXPECT_EQ(drawnOf(5), 1);
}

TEST_F(IdleFrameTest, FillIsCountedWhetherOrNotTheFrameIsDrawn) {
    frames(1);
    EXPECT_DOUBLE_EQ(recorder.pointsFilledLastFrame(), 16.0);  // one 4 x 4 sprite
    sprite->setScale(2.f);
    frames(1);
    EXPECT_DOUBLE_EQ(recorder.pointsFilledLastFrame(), 64.0);
}

// Three 4 x 4 sprites of one texture (one batch); each case changes the scene once and names the
// rectangle the next frame must redraw (an empty one: the whole frame).
TEST_F(IdleFrameTest, APartialRedrawCoversExactlyWhatChanged) {
    struct Case {
        const char* what;
        std::function<void(Node* scene, Sprite* moving)> change;
        Rect redrawn;
        double drawn;  // points filled inside it
    };
    const Case cases[] = {
        {"a sprite moves", [](Node*, Sprite* s) { s->setPosition(310, 100); }, {298, 98, 14, 4}, 16},
        {"a sprite appears", [this](Node* scene, Sprite*) {
             Sprite* t = Sprite::createWithTexture(texture);
             t->setPosition(400, 600);
             scene->addChild(t);
         }, {398, 598, 4, 4}, 16},
        {"a sprite goes", [](Node*, Sprite* s) { s->removeFromParent(); }, {298, 98, 4, 4}, 0},
        {"a sprite gets other pixels", [](Node*, Sprite* s) {
             s->setTexture(Texture2D::createWithImage(solid(30)));
         }, {298, 98, 4, 4}, 16},
        {"a clip appears", [](Node* scene, Sprite*) {
             ClippingRectNode* clip = ClippingRectNode::create({0, 0, 50, 50});
             clip->addChild(Sprite::createWithTexture(Texture2D::createWithImage(solid(9))));
             scene->addChild(clip);
         }, {}, 0},
        {"the clear colour changes", [](Node*, Sprite*) { Director::getInstance()->setClearColor({0.5f, 0, 0, 1}); }, {}, 0},
    };
    recorder.setPartialRedraw(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->setClearColor({0, 0, 0, 1});
        Scene* scene = Scene::create();
        for (Vec2 at : {Vec2{100, 100}, Vec2{300, 100}, Vec2{500, 500}}) {
            Sprite* s = Sprite::createWithTexture(texture);
            s->setPosition(at);
            scene->addChild(s, 0, 1);
        }
        Sprite* moving = static_cast<Sprite*>(scene->getChildren()[1]);
        runScene(scene);
        frames(2);
        ASSERT_EQ(drawnOf(3), 0);
        c.change(scene, moving);
        ASSERT_EQ(drawnOf(1), 1);
        const std::vector<Rect>& regions = recorder.regions();
        if (c.redrawn.size.width == 0) {
            EXPECT_TRUE(regions.empty()) << regions.size() << " regions";
            continue;
        }
        ASSERT_FALSE(regions.empty());
        Rect all = regions[0];
        double area = 0;
        for (const Rect& r : regions) all = all.unionWith(r), area += r.size.width * r.size.height;
        EXPECT_EQ(all, c.redrawn);
        EXPECT_LE(area, 2 * c.redrawn.size.width * c.redrawn.size.height) << "no more than the old and new places";
        EXPECT_EQ(recorder.pointsDrawnLastFrame(), c.drawn);
    }
}

TEST_F(IdleFrameTest, FramesWithStencilMasksAreRedrawnWhole) {
    // A region would leave the stencil bits of earlier frames outside the masks it redraws.
    ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(Texture2D::createWithImage(solid(255))));
    clip->addChild(Sprite::createWithTexture(texture));
    clip->setPosition(400, 400);
    sprite->getParent()->addChild(clip);
    recorder.setPartialRedraw(true);
    frames(2);
    sprite->setPosition(120, 100);
    EXPECT_EQ(drawnOf(1), 1);
    EXPECT_TRUE(recorder.regions().empty());
}

TEST_F(IdleFrameTest, WhatAnOpaquePictureHidesIsNotRedrawn) {
    Image opaque = solid(255);
    opaque.width = opaque.height = 2;
    opaque.rgba.resize(2 * 2 * 4);
    Sprite* cover = Sprite::createWithTexture(Texture2D::createWithImage(opaque));
    cover->setScale(20);
    cover->setPosition(100, 100);  // 40 x 40 over the sprite
    sprite->getParent()->addChild(cover, 1);
    recorder.setPartialRedraw(true);
    frames(2);
    sprite->setPosition(103, 100);
    EXPECT_EQ(drawnOf(1), 0) << "the sprite moved under the cover: nothing shows";
    cover->setColor({200, 10, 10});
    ASSERT_EQ(drawnOf(1), 1);
    ASSERT_EQ(recorder.regions().size(), 1u);
    ASSERT_EQ(recorder.calls().size(), 1u);
    EXPECT_EQ(recorder.calls()[0].texture.get(), cover->getTexture()) << "what the cover hides is not drawn";
}

// A region gets only what shows in it: the quads of a batch that reach it, and nothing that later
// opaque pictures paint over, even when it takes two of them to cover the region.
TEST_F(IdleFrameTest, ARegionDrawsOnlyWhatShowsInIt) {
    Image opaque = solid(255);
    auto picture = [&](Vec2 at, float scale, int z) {
        Sprite* s = Sprite::createWithTexture(Texture2D::createWithImage(opaque));
        s->setScale(scale);
        s->setPosition(at);
        sprite->getParent()->addChild(s, z);
        return s;
    };
    Sprite* background = picture({320, 480}, 250, -1);  // 1000 x 1000 points under everything
    // Two covers side by side under a sprite of the batch, each holding half of where it moves.
    picture({290, 300}, 5, 0);  // 280..300 x 290..310
    picture({310, 300}, 5, 0);  // 300..320
    std::vector<Sprite*> row;
    for (Vec2 at : {Vec2{100, 600}, Vec2{298, 300}, Vec2{500, 600}}) {
        row.push_back(Sprite::createWithTexture(texture));
        row.back()->setPosition(at);
        sprite->getParent()->addChild(row.back(), 1);
    }
    recorder.setPartialRedraw(true);
    frames(2);
    auto callsOf = [&](Texture2D* t) {
        std::vector<const RecordingRenderer::Call*> found;
        for (const auto& c : recorder.calls())
            if (c.texture.get() == t) found.push_back(&c);
        return found;
    };

    row[1]->setPosition(302, 300);  // 296..304 x 298..302: within the two covers
    ASSERT_EQ(drawnOf(1), 1);
    ASSERT_FALSE(recorder.regions().empty());
    EXPECT_TRUE(callsOf(background->getTexture()).empty()) << "the covers hide it";
    ASSERT_FALSE(callsOf(texture).empty());
    for (const auto* call : callsOf(texture))
        EXPECT_EQ(call->indices.size(), 6u) << "the batch is cut to the one quad in the region";

    row[0]->setPosition(100, 610);  // beside no cover: the background shows around it
    ASSERT_EQ(drawnOf(1), 1);
    EXPECT_FALSE(callsOf(background->getTexture()).empty());
    ASSERT_FALSE(callsOf(texture).empty());
    for (const auto* call : callsOf(texture)) EXPECT_EQ(call->vertices.size(), 4u);
}

TEST(FramePacer, KeepsDeadlinesAndNeverBurstsAfterALateFrame) {
    const double i = 1.0 / 60;
    FramePacer pacer(i);
    double t = pacer.nextStart(10.0);
    EXPECT_DOUBLE_EQ(t, 10.0);
    // Frames that take a quarter of the interval start exactly one interval apart: no drift.
    for (int k = 1; k <= 600; ++k) {
        t = pacer.nextStart(t + i / 4);
        EXPECT_NEAR(t, 10.0 + k * i, 1e-9);
    }
    // A frame that takes three intervals: the next starts at once, the one after a full interval later.
    const double lateEnd = t + 3 * i;
    const double next = pacer.nextStart(lateEnd);
    EXPECT_DOUBLE_EQ(next, lateEnd);
    EXPECT_NEAR(pacer.nextStart(next + i / 4), next + i, 1e-9);
    // After a pause the schedule starts again from the moment the loop resumes.
    pacer.reset();
    EXPECT_DOUBLE_EQ(pacer.nextStart(100.0), 100.0);
}
