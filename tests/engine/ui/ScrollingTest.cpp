// Scroll views and table views: dragging next to the screen beneath, deceleration, clamping,
// animation, cell order and reuse.
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/TableView.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

namespace {

// Stands in for the screen beneath a scroll view. It claims each touch by returning true, counts
// the calls and keeps the first and last points, so a test can tell whether the list let the touch
// through from press to release.
class ScreenLayer : public Layer {
public:
    // autorelease() gives up the reference from new, so the layer must be added to a scene before
    // the pool drains or nothing keeps it alive.
    static ScreenLayer* create(int priority) {
        auto* l = new ScreenLayer();
        l->init();
        l->setTouchPriority(priority);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch* t) override { start = t->getLocation(); ++began; return true; }
    void onTouchMoved(Touch*) override { ++moved; }
    void onTouchEnded(Touch* t) override { end = t->getLocation(); ++ended; }
    int began = 0, moved = 0, ended = 0;
    Vec2 start, end;
};

struct CountingDelegate : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    int scrolled = 0;
};

}  // namespace

class ScrollingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }
    // A vertical 400 x 300 view at (100, 200) over a 400 x 1000 container, showing its top.
    ScrollView* makeList() {
        // The list comes back detached from the scene: each test adds it after its own settings.
        // The content size has to be set before minContainerOffset() is read, since the limit is
        // derived from it.
        ScrollView* v = ScrollView::create({400, 300});
        v->setDirection(ScrollDirection::Vertical);
        v->setContentSize({400, 1000});
        v->setPosition(100, 200);
        // The lowest offset is view height minus content height, 300 - 1000 = -700. There the
        // container's top edge sits at -700 + 1000 = 300, level with the top of the view, while
        // offset 0 shows the bottom of the content.
        v->setContentOffset(v->minContainerOffset());
        // Attached last, so the initial offset is not counted as scrolling.
        v->setDelegate(&delegate);
        return v;
    }
    Scene* scene = nullptr;
    CountingDelegate delegate;
};

TEST_F(ScrollingTest, ScrollsWhileTheScreenUnderItAlsoSeesTheTouch) {
    auto* screen = ScreenLayer::create(1);
    scene->addChild(screen);
    ScrollView* list = makeList();
    list->setTouchPriority(-1);
    list->setBounceable(false);
    scene->addChild(list);
    frames(1);
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -700));

    // Straight up by 100 points in steps: the first step only passes the drag threshold.
    touchDown({300, 250});
    // Five moves of 20 points each. The first is used up by the drag threshold and the other four
    // scroll the list, 4 * 20 = 80, from -700 to -620.
    for (int y = 270; y <= 350; y += 20) touchMove({300, float(y)});
    EXPECT_TRUE(list->isTouchMoved());
    EXPECT_FLOAT_EQ(list->getContentOffset().y, -700 + 80);
    EXPECT_EQ(list->getContentOffset().x, 0) << "vertical only";
    touchUp({300, 350});

    // The layer gets the whole touch although the list scrolled with it, so the list takes part
    // without swallowing.
    EXPECT_EQ(screen->began, 1);
    EXPECT_EQ(screen->moved, 5);
    EXPECT_EQ(screen->ended, 1);
    EXPECT_EQ(screen->start, Vec2(300, 250));
    EXPECT_EQ(screen->end, Vec2(300, 350));
    EXPECT_GT(delegate.scrolled, 0);

    // Outside the view rectangle the list does not scroll at all.
    list->stopDeceleration();
    Vec2 before = list->getContentOffset();
    // The view covers y 200 to 500, so a drag starting at 600 misses it although x is within its
    // width.
    drag({300, 600}, {300, 800});
    EXPECT_EQ(list->getContentOffset(), before);
    EXPECT_EQ(screen->began, 2);
}

TEST_F(ScrollingTest, ReleasedDragDeceleratesUntilStoppedAndStaysClamped) {
    ScrollView* list = makeList();
    list->setBounceable(false);
    scene->addChild(list);
    frames(1);

    // An upward drag of 150 points inside the view raises the offset from -700 toward 0, and the
    // motion at release carries on as deceleration.
    drag({300, 250}, {300, 400}, 5);
    ASSERT_TRUE(list->isDecelerating());
    float released = list->getContentOffset().y;
    frames(3);
    float coasting = list->getContentOffset().y;
    EXPECT_GT(coasting, released);
    list->stopDeceleration();
    frames(10);
    // Exact equality is intended: once stopped, ten more frames must not add even a fraction.
    EXPECT_EQ(list->getContentOffset().y, coasting);

    // A hard fling toward the far end stops exactly at the limit.
    drag({300, 210}, {300, 490}, 2);
    seconds(3);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(list->getContentOffset().y, 0);

    list->setContentOffset({0, 500});
    EXPECT_EQ(list->getContentOffset().y, 0) << "direct offsets are clamped too without bouncing";
}

TEST_F(ScrollingTest, BouncingListReturnsInsideAfterOverscroll) {
    // Bouncing is left as the view creates it, unlike in the tests that switch it off.
    ScrollView* list = makeList();
    scene->addChild(list);
    frames(1);
    // Pull the top of the content down past its limit and hold still before letting go.
    touchDown({300, 450});
    touchMove({300, 400});
    touchMove({300, 300});
    touchMove({300, 300});
    // The test asks just for an offset past the limit, not for how closely the content follows the
    // finger there.
    EXPECT_LT(list->getContentOffset().y, -700);
    touchUp({300, 300});
    seconds(0.5f);
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -700));
}

TEST_F(ScrollingTest, AnimatedOffsetArrivesAfterItsDuration) {
    ScrollView* list = makeList();
    scene->addChild(list);
    frames(1);
    list->setContentOffsetInDuration({0, -200}, 0.5f);
    // Ten frames are shorter than the half second asked for, so the offset must lie strictly
    // between start and target.
    frames(10);
    float mid = list->getContentOffset().y;
    EXPECT_GT(mid, -700);
    EXPECT_LT(mid, -200);
    // Together with the ten frames already run this exceeds the duration, so the offset must equal
    // the target exactly.
    seconds(0.5f);
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -200));
    EXPECT_FALSE(list->isAnimating());

    // Touching the list stops a running animation where it is.
    list->setContentOffset({0, -700}, true);
    frames(2);
    touchDown({300, 300});
    float held = list->getContentOffset().y;
    frames(20);
    EXPECT_EQ(list->getContentOffset().y, held);
    touchUp({300, 300});
}

TEST_F(ScrollingTest, ChildrenGoIntoTheContainerWhichIsClippedToTheView) {
    ScrollView* list = makeList();
    Sprite* child = Sprite::create();
    child->setContentSize({400, 1000});
    // The arguments after the child are its z-order and tag. The list must pass both on to the
    // container, where the tag is looked up below.
    list->addChild(child, 3, 42);
    EXPECT_EQ(child->getParent(), list->getContainer());
    EXPECT_EQ(list->getContainer()->getChildByTag(42), child);
    EXPECT_EQ(list->getViewRect(), Rect(100, 200, 400, 300));

    scene->addChild(list);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    frames(1);
    // The renderer is a local, so the director must let go of it before the test returns.
    director()->setRenderer(nullptr);
    // The child sprite is the one thing drawn. ASSERT is needed because the next line indexes the
    // first call.
    ASSERT_EQ(renderer.colorCalls().size(), 1u);
    const auto& clip = renderer.colorCalls()[0]->clip;
    EXPECT_TRUE(clip.scissor);
    // The clip is the view's rectangle at its place on screen, 300 high, not the 1000-point height
    // of the content.
    EXPECT_EQ(clip.scissorRect, Rect(100, 200, 400, 300));
}

namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(unsigned n) : n_(n) {}
    Size cellSizeForTable(TableView*) override { return {400, 100}; }
    unsigned numberOfCellsInTableView(TableView*) override { return n_; }
    // Asks the table for a used cell first and creates one just when there is none, so created
    // measures how well reuse works. The tag is rewritten either way, because a reused cell still
    // carries its former row's number.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        cell->setTag(int(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    int created = 0;
    std::vector<unsigned> touched;

private:
    unsigned n_;
};

}  // namespace

TEST_F(ScrollingTest, TableFillsBottomUpOrTopDown) {
    Rows rows(7);
    // Seven rows of 100 fill the 700-point view exactly, so all cells exist at once. Row 0 sits at
    // 0 or 600, and row 6 at the opposite end, 600 - rowZeroY.
    for (auto [order, rowZeroY] : {std::pair{TableViewFillOrder::BottomUp, 0.f}, std::pair{TableViewFillOrder::TopDown, 600.f}}) {
        TableView* table = TableView::create(&rows, {400, 700});
        table->setVerticalFillOrder(order);
        table->reloadData();
        ASSERT_NE(table->cellAtIndex(0), nullptr);
        EXPECT_EQ(table->cellAtIndex(0)->getPositionY(), rowZeroY);
        EXPECT_EQ(table->cellAtIndex(6)->getPositionY(), 600 - rowZeroY);
        EXPECT_EQ(table->getContainer()->getContentSize(), Size(400, 700));
    }
}

TEST_F(ScrollingTest, TableReusesCellsAndReportsTapsButNotDrags) {
    Rows rows(100);
    TableView* table = TableView::create(&rows, {400, 300});
    table->setVerticalFillOrder(TableViewFillOrder::TopDown);
    table->setDelegate(&rows);
    table->setPosition(100, 200);
    scene->addChild(table);
    table->reloadData();
    frames(1);
    // The 300-point view holds three rows of 100, so rows 0 to 2 have cells and row 3 has none
    // yet.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 3u);
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(3), nullptr);

    // Jump through the whole list: only a screenful of cells is ever made.
    for (float y = -9700; y <= 0; y += 50) table->setContentOffset({0, y});
    EXPECT_LE(rows.created, 5);
    EXPECT_NE(table->cellAtIndex(99), nullptr);
    EXPECT_EQ(table->cellAtIndex(99)->getTag(), 99);

    table->setContentOffset(table->minContainerOffset());
    tap({300, 450});  // the top row of the view: row 0
    tap({300, 260});  // the bottom row: row 2
    EXPECT_EQ(rows.touched, (std::vector<unsigned>{0, 2}));
    drag({300, 260}, {300, 400});
    EXPECT_EQ(rows.touched.size(), 2u) << "a drag is not a tap";
}
