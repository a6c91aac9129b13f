// Reference counting, the autorelease pool, UTF-8, the random generator and the fake clock.
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Utf8.h"
#include "engine/core/Node.h"
#include "support/EngineTest.h"

using namespace eng;
using testing_support::EngineTest;

// Checks the base layer that the rest of the engine builds on: object lifetime, text decoding,
// random draws and time. Only the RefTest cases use the engine fixture, because the autorelease
// pool drains as part of a director frame; the other tests call their functions directly. Random
// and Clock are shared by the whole process, so those tests first seed the generator or install
// their own clock.
class RefTest : public EngineTest {};

TEST_F(RefTest, ThePoolDrainsEveryFrameAndOwnedObjectsSurvive) {
    runScene();
    // Taken as a baseline because the running scene and other engine objects count too; the checks
    // below only compare against it.
    const long before = Ref::liveCount();
    for (int i = 0; i < 10; ++i) Node::create();
    RefPtr<Node> kept(Node::create());
    Node* child = Node::create();
    director()->getRunningScene()->addChild(child);
    // Ten loose nodes, the kept one and the child make 12. Nothing has been freed yet, since the
    // pool still holds a reference to each.
    EXPECT_EQ(Ref::liveCount(), before + 12);
    EXPECT_GE(AutoreleasePool::instance().size(), 12u);

    frames(1);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(Ref::liveCount(), before + 2);  // the one held by RefPtr and the child of the scene
    // A count of 1 shows that the pool gave up its reference and only the RefPtr, or the scene for
    // child, still holds one.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(child->getReferenceCount(), 1u);

    kept.reset();
    child->removeFromParent();
    EXPECT_EQ(Ref::liveCount(), before);
}

#if ENG_DEBUG_CHECKS
TEST(RefDeathTest, DoubleReleaseIsCaughtInDebugBuilds) {
    // Makes the child process start the test binary afresh instead of continuing from a fork,
    // which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Released by hand while the pool still owns the creator's reference.
    EXPECT_DEATH(
        {
            Node* n = Node::create();
            n->release();
        },
        "double release");
    // Released twice after the last reference went (the sanitizer build reports the reuse itself).
    EXPECT_DEATH(
        {
            Node* n = new Node();
            n->release();
            n->release();
        },
        "double release|heap-use-after-free");
}
#endif

TEST(Utf8Test, DecodesChineseAndReplacesEveryBadByte) {
    struct Case {
        const char* text;
        std::vector<char32_t> expected;
    };
    // Decoding resumes one byte after a bad one, so a malformed sequence gives one U+FFFD for each
    // byte and valid neighbours such as 'a' and 'z' survive.
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"\xE5\x85\xB3\xE4\xBA\x8E", {0x5173, 0x4E8E}},  // "关于"
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"a\xFFz", {'a', 0xFFFD, 'z'}},
        {"\xE5\x85", {0xFFFD, 0xFFFD}},        // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},        // overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(utf8::decode(c.text), c.expected) << c.text;
    EXPECT_EQ(utf8::encode(std::vector<char32_t>{0x5173, 0x4E8E}), "\xE5\x85\xB3\xE4\xBA\x8E");
    // A lone surrogate has no valid UTF-8 form, so the encoder writes the three bytes of U+FFFD
    // instead.
    EXPECT_EQ(utf8::encode(char32_t{0xD800}), "\xEF\xBF\xBD");
    // Counts code points, not bytes: three bytes for the first character and one for 'x' give 2.
    EXPECT_EQ(utf8::length("\xE5\x85\xB3x"), 2u);
}

TEST(RandomTest, TheSameSeedGivesTheSameDrawsAndBelowStaysInRange) {
    Random& r = Random::instance();
    r.seed(99);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i) first.push_back(r.next32());
    r.seed(99);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.next32(), first[i]);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(r.below(7), 7u);
        float u = r.unit();
        EXPECT_GE(u, 0.f);
        EXPECT_LT(u, 1.f);
    }
    // An empty range has no value to draw, so 0 stands as the defined result.
    EXPECT_EQ(r.below(0), 0u);
}

TEST(ClockTest, TheFakeClockMovesOnlyWhenToldAndReadsCalendarTimeInUtc) {
    auto fake = std::make_shared<FakeClock>();
    // install() hands back the clock it replaces; it is put back at the end so that later tests do
    // not run on the fake one.
    auto previous = Clock::install(fake);
    // This is midnight UTC on 1 January 2026, a Thursday, which is weekday 4 when Sunday counts as
    // 0.
    EXPECT_EQ(Clock::get().now(), 1767225600);
    LocalTime t = Clock::get().localTime(Clock::get().now());
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 4);
    // One day plus 3600 + 60 + 1 seconds leads to the 2nd at 01:01:01.
    fake->advance(86400 + 3661);
    t = Clock::get().localTime(Clock::get().now());
    EXPECT_EQ(t.day, 2);
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(t.minute, 1);
    EXPECT_EQ(t.second, 1);
    fake->advanceProcessor(250);
    // Exactly 250 also shows that advance() left the processor time alone.
    EXPECT_EQ(Clock::get().processorClock(), 250);
    Clock::install(previous);
}
