/*
 * Checks how skeleton and atlas text becomes data, and how the node factory reacts when one of the
 * two is bad or missing. Good files are compared with the values in the fixture's robot texts. Bad
 * ones run through tables whose rows pair an input with a fragment of the expected error. Each row
 * goes to the parser directly, then is written to disk and loaded through
 * SkeletonAnimation::create, which must return null and log the file name.
 */
#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace eng;

TEST_F(SkeletonTest, LoadsBonesSlotsSkinsAndDurations) {
    auto data = SkeletonData::load("robot.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "robot");
    ASSERT_EQ(data->bones.size(), 3u);
    // Parents are indices into the same array: bone 2 is the hand and its parent, bone 1, is the
    // arm.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_EQ(data->slots[2].blend, SlotBlend::Additive);
    // The arm slot's colour text is ff000080 with alpha last, so alpha is 0x80, which is 128 of
    // 255.
    EXPECT_FLOAT_EQ(data->slots[1].color.a, 128 / 255.f);
    EXPECT_NE(data->findSkin("gold"), nullptr);
    // walk and jump state no duration, so theirs is the time of the last key, 1 s and 0.5 s. idle
    // has no keys and takes its explicit 2 s.
    EXPECT_FLOAT_EQ(data->findAnimation("walk")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->findAnimation("jump")->duration, 0.5f);
    EXPECT_FLOAT_EQ(data->findAnimation("idle")->duration, 2.0f);

    // World transforms compose parent first: the hand sits 20 along an arm turned 90 degrees at (10, 0).
    Skeleton skeleton(data);
    const Bone& hand = skeleton.bones()[2];
    EXPECT_NEAR(hand.getWorldX(), 10, 1e-4);
    EXPECT_NEAR(hand.getWorldY(), 20, 1e-4);
    // The hand has no rotation of its own; the 90 degrees are inherited from the arm.
    EXPECT_NEAR(hand.getWorldRotation(), 90, 1e-4);
}

TEST_F(SkeletonTest, MalformedSkeletonsFailWithAReason) {
    struct Case {
        const char* what;
        // Null marks the one input that is too long to spell out; the loop below builds it.
        const char* json;
        const char* reason;  // part of the error text
    };
    const Case cases[] = {
        {"not JSON", "{ \"bones\": [", "not valid JSON"},
        {"empty file", "", "not valid JSON"},
        {"top level array", "[1, 2]", "top level"},
        {"no bones", "{ \"bones\": [] }", "at least one bone"},
        {"bones not an array", "{ \"bones\": 3 }", "wrong type"},
        {"bone not an object", "{ \"bones\": [ 7 ] }", "not an object"},
        {"bone without name", "{ \"bones\": [ { \"x\": 1 } ] }", "no name"},
        {"duplicate bone", "{ \"bones\": [ { \"name\": \"a\" }, { \"name\": \"a\", \"parent\": \"a\" } ] }", "twice"},
        {"unknown parent", "{ \"bones\": [ { \"name\": \"a\" }, { \"name\": \"b\", \"parent\": \"z\" } ] }", "unknown"},
        {"second root", "{ \"bones\": [ { \"name\": \"a\" }, { \"name\": \"b\" } ] }", "root"},
        {"number as string", "{ \"bones\": [ { \"name\": \"a\", \"x\": \"1\" } ] }", "wrong type"},
        {"huge number", "{ \"bones\": [ { \"name\": \"a\", \"x\": 1e300 } ] }", "usable number"},
        {"negative length", "{ \"bones\": [ { \"name\": \"a\", \"length\": -1 } ] }", "negative"},
        {"slot with unknown bone", "{ \"bones\": [ { \"name\": \"a\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"q\" } ] }", "unknown bone"},
        {"unknown blend", "{ \"bones\": [ { \"name\": \"a\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"a\", \"blend\": \"screen\" } ] }", "blend"},
        {"bad colour", "{ \"bones\": [ { \"name\": \"a\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"a\", \"color\": \"fffz\" } ] }", "colour"},
        {"skin with unknown slot", "{ \"bones\": [ { \"name\": \"a\" } ], \"skins\": { \"default\": { \"q\": {} } } }", "unknown slot"},
        {"negative attachment size", "{ \"bones\": [ { \"name\": \"a\" } ], \"slots\": [ { \"name\": \"s\", \"bone\": \"a\" } ], \"skins\": { \"default\": { \"s\": { \"p\": { \"width\": -3 } } } } }", "negative size"},
        {"animation with unknown bone", "{ \"bones\": [ { \"name\": \"a\" } ], \"animations\": { \"m\": { \"bones\": { \"q\": {} } } } }", "unknown bone"},
        {"negative key time", "{ \"bones\": [ { \"name\": \"a\" } ], \"animations\": { \"m\": { \"bones\": { \"a\": { \"rotate\": [ { \"time\": -1 } ] } } } } }", "negative time"},
        {"keys out of order", "{ \"bones\": [ { \"name\": \"a\" } ], \"animations\": { \"m\": { \"bones\": { \"a\": { \"rotate\": [ { \"time\": 1 }, { \"time\": 0.5 } ] } } } } }", "earlier"},
        {"unknown curve", "{ \"bones\": [ { \"name\": \"a\" } ], \"animations\": { \"m\": { \"bones\": { \"a\": { \"scale\": [ { \"time\": 0, \"curve\": \"bouncy\" } ] } } } } }", "curve"},
        {"duration shorter than keys", "{ \"bones\": [ { \"name\": \"a\" } ], \"animations\": { \"m\": { \"duration\": 0.5, \"bones\": { \"a\": { \"rotate\": [ { \"time\": 1 } ] } } } } }", "shorter"},
        {"deep nesting", nullptr, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The null row becomes 100000 opening brackets. A parser that recursed once per bracket
        // without a limit could run out of stack here, so the row asks for an ordinary parse error
        // instead.
        std::string json = c.json ? c.json : std::string(100000, '[');
        std::string error;
        EXPECT_EQ(SkeletonData::parse(json, error), nullptr);
        // Matching a fragment lets the wording of a message change, but still tells apart a row
        // that failed for its own reason from one that failed for another.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        // Through the node factory the file name and the reason reach the log.
        SkeletonData::clearCache();
        // Every row reuses the name bad.json, so without this a log line from an earlier row would
        // satisfy the check below.
        logLines.clear();
        write("bad.json", json);
        // The atlas named here is the fixture's good one, so the null result is down to the
        // skeleton file.
        EXPECT_EQ(SkeletonAnimation::create("bad.json", "robot.txt"), nullptr);
        EXPECT_TRUE(logged("bad.json")) << c.what;
    }
}

TEST_F(SkeletonTest, MalformedAtlasesFailWithTheLine) {
    struct Case {
        const char* what;
        const char* text;
        const char* reason;
    };
    // A region must fit its page whole: in the "outside its page" row it starts at 10 and is 8
    // wide, so it ends at 18 on a 16-pixel page. A page size must be positive, hence the row with
    // width 0. Page pictures are named relative to the atlas, so a path that climbs with ".." or
    // starts at the root is refused.
    const Case cases[] = {
        {"empty", "", "no page"},
        {"region before page", "region a 0 0 1 1\n", "before any page"},
        {"too few numbers", "page p.png\nregion a 0 0 1\n", "NAME X Y W H"},
        {"negative number", "page p.png\nregion a -1 0 1 1\n", "bad number"},
        {"not a number", "page p.png\nregion a 0 0 1 1x\n", "bad number"},
        {"unknown field", "page p.png\nregion a 0 0 1 1 flipped\n", "unknown field"},
        {"offset without numbers", "page p.png\nregion a 0 0 1 1 offset 3\n", "two numbers"},
        {"duplicate region", "page p.png\nregion a 0 0 1 1\nregion a 1 1 1 1\n", "twice"},
        {"outside its page", "page p.png 16 16\nregion a 10 0 8 8\n", "outside"},
        // 4 x 20 stored turned occupies 20 across: it fits the 16-pixel page only unturned.
        {"rotated outside its page", "page p.png 16 16\nregion a 0 0 4 20 rotated\n", "outside"},
        {"bad page size", "page p.png 0 16\n", "bad size"},
        {"unknown statement", "page p.png\nfilter linear\n", "unknown statement"},
        {"page path leaving the assets", "page ../../secret.png\n", "next to the atlas"},
        {"absolute page path", "page /etc/picture.png\n", "next to the atlas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto atlas = Atlas::parse(c.text, error);
        EXPECT_EQ(atlas, nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        // Each row rewrites bad.txt, so whatever the row before left in the cache or the log under
        // that name has to go first.
        Atlas::clearCache();
        logLines.clear();
        write("bad.txt", c.text);
        // Here the skeleton is the good file, the reverse of the skeleton table, so the failure
        // comes from the atlas.
        EXPECT_EQ(SkeletonAnimation::create("robot.json", "bad.txt"), nullptr);
        EXPECT_TRUE(logged("bad.txt"));
    }
}

TEST_F(SkeletonTest, AtlasRegionsKeepTheirPackingFields) {
    auto atlas = Atlas::load("robot.txt");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].file, "robot.png");
    const AtlasRegion* arm = atlas->findRegion("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->rotated);
    // The rect keeps the size of the unturned picture, 20 x 4. On the page the turned picture
    // covers 4 across and 20 down, from x = 100 to 104, so code that reads the rect must swap the
    // sides when rotated is set.
    EXPECT_EQ(arm->rect, Rect(100, 0, 20, 4));
    const AtlasRegion* gold = atlas->findRegion("body_gold");
    // body_gold stores 10 x 10 pixels of a 12 x 12 original. Offset and original size come through
    // as written in the atlas, including the negative y.
    EXPECT_EQ(gold->offset, Vec2(1, -1));
    EXPECT_EQ(gold->original, Size(12, 12));
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST_F(SkeletonTest, MissingFilesMakeCreateFailButAnEmptyAtlasNameBuilds) {
    // One file is missing at a time, so each log check shows that the message names the file at
    // fault.
    EXPECT_EQ(SkeletonAnimation::create("nothing.json", "robot.txt"), nullptr);
    EXPECT_TRUE(logged("nothing.json"));
    EXPECT_EQ(SkeletonAnimation::create("robot.json", "nothing.txt"), nullptr);
    EXPECT_TRUE(logged("nothing.txt"));

    auto* bare = SkeletonAnimation::create("robot.json", "");
    ASSERT_NE(bare, nullptr);
    // Durations come from the skeleton data, so they can be asked for whatever the atlas is.
    EXPECT_FLOAT_EQ(bare->getDuration("walk"), 1.0f);
}

TEST_F(SkeletonTest, AnAtlasWithoutARegionStillBuildsAndLogsIt) {
    // Only body is packed, while the default skin also names arm and glow. A missing region leaves
    // a log line rather than a null node, and animations can still be started.
    write("partial.txt", "page robot.png\nregion body 0 0 100 50\n");
    auto* node = SkeletonAnimation::create("robot.json", "partial.txt");
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(logged("no region \"arm\""));
    EXPECT_TRUE(node->setAnimation("walk", true));
}
