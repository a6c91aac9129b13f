// Bubble kinds and skills: frame names, creation, the living obstacles and ammunition fuses.
#include <gtest/gtest.h>

#include "common/AllBubbles.h"
#include "battle/BoardBubbles.h"
#include "common/BubbleAnimations.h"
#include "BubbleFixture.h"
#include "battle/BulletBubble.h"

namespace {

// The name is a colour prefix, a skill suffix and an optional 2 for the second look, as in
// yellow_no2.png. An unknown type leaves the prefix empty (7 with the key skill gives _key.png)
// and a skill without a suffix leaves that part out (yellow.png). Only the string is built, so no
// sheet or fixture is needed and the name may belong to no frame.
TEST(BubbleNames, FrameNameFollowsKindSkillAndLook) {
    struct Case {
        // Plain ints, so pairs such as 99 or 42 can be listed without a cast.
        int type, skill;
        bool second;
        const char* name;
    } cases[] = {
        {TYPE_RED, SKILL_PLAIN, false, "red_no.png"},        {TYPE_BULLET, SKILL_CILI, false, "bullet_cili.png"},
        {TYPE_NO, SKILL_BOMB, false, "no_bomb.png"},         {TYPE_YELLOW, SKILL_PLAIN, true, "yellow_no2.png"},
        {TYPE_YELLOW, 12, false, "yellow.png"},              {TYPE_YELLOW, 19, false, "yellow.png"},
        {7, SKILL_KEY, false, "_key.png"},                   {99, SKILL_NONE, false, "_no.png"},
        {-1, 42, false, ".png"},                             {TYPE_GREEN, SKILL_BULLET, false, "green_bullet.png"},
        {TYPE_BULLET, SKILL_MUBAN_CHANGE, false, "bullet_muban.png"},
        {TYPE_BULLET, SKILL_YOULIAO_BOARD, false, "bullet_youliao.png"},
        {TYPE_BULLET, SKILL_GOLD_BOARD, false, "bullet_gold.png"},
        {TYPE_BULLET, SKILL_COLORCHANGE_BOARD, false, "bullet_colorchange.png"},
        {TYPE_BULLET, SKILL_BLOOD_BOARD, false, "bullet_blood.png"},  {TYPE_WHITE, SKILL_NITROGEN, false, "white_nitrogen.png"},
        {TYPE_PURPLE, SKILL_NITROGENBLT, false, "purple_nitrogenblt.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(bubble::frameName(c.type, c.skill, c.second), c.name) << c.type << "/" << c.skill;
}

// Walks through creation first and then the ways to change a picture, all on the one red bubble,
// so the later checks depend on the order of the calls.
TEST_F(BubbleTest, CreationLoadsTheSheetOnceAndRefusesWhatCannotBeShown) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Proves the premise left by SetUp; with the sheet already cached, the lazy load would not be
    // tested.
    ASSERT_FALSE(cache->isSheetLoaded("allBubbles01.plist"));
    AllBubbles* red = AllBubbles::create(TYPE_RED, SKILL_PLAIN);
    ASSERT_NE(red, nullptr);  // found after loading the sheet
    EXPECT_TRUE(cache->isSheetLoaded("allBubbles01.plist"));
    EXPECT_EQ(red->getBubbleType(), TYPE_RED);
    EXPECT_EQ(red->getBubbleSkill(), SKILL_PLAIN);
    EXPECT_TRUE(red->isFrameDisplayed(cache->getSpriteFrameByName("red_no.png")));

    // TYPE_NO by itself is no ground for refusal: without a skill there is no bubble, with the
    // bomb skill no_bomb.png is shown.
    EXPECT_EQ(AllBubbles::create(TYPE_NO, SKILL_NONE), nullptr);
    EXPECT_NE(AllBubbles::create(TYPE_NO, SKILL_BOMB), nullptr);
    EXPECT_EQ(AllBubbles::create(TYPE_YELLOW, static_cast<BubbleSkill>(12)), nullptr);  // yellow.png does not exist
    EXPECT_TRUE(logged("yellow.png"));
    // The board and bullet creators answer with nullptr as well, so their callers must check the
    // result before using it.
    EXPECT_EQ(BoardBubbles::create(TYPE_NO, SKILL_NONE), nullptr);
    EXPECT_EQ(BulletBubble::create(nullptr, TYPE_GREEN, SKILL_GANGQIU), nullptr);

    red->changeImage(TYPE_RED, true, false);  // ammunition in flight
    EXPECT_TRUE(red->isFrameDisplayed(cache->getSpriteFrameByName("red_bullet.png")));
    red->changeImage(TYPE_RED, false, true);  // second look, first sheet in use
    EXPECT_TRUE(red->isFrameDisplayed(cache->getSpriteFrameByName("red_no2.png")));
    EXPECT_EQ(red->getBubbleSkill(), SKILL_PLAIN);  // looks change, the pair does not
    // Unlike changeImage, this call and changeSkillImage take a type and a skill, and the board
    // call is seen to replace the stored type.
    red->changeBoardImage(TYPE_BULLET, SKILL_MUBAN);
    EXPECT_EQ(red->getBubbleType(), TYPE_BULLET);
    red->changeSkillImage(TYPE_NO, SKILL_BOMB);
    EXPECT_TRUE(red->isFrameDisplayed(cache->getSpriteFrameByName("no_bomb.png")));
}

TEST_F(BubbleTest, ColourGlyphsAreStoredAndMarkOnlyThePlainColours) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Looks the frame up anew at each call. The sheet must be loaded by then; creating the first
    // bubble sees to that.
    auto shows = [&](AllBubbles* b, const char* frame) { return b->isFrameDisplayed(cache->getSpriteFrameByName(frame)); };
    UserInfo* user = UserInfo::shardUserInfo();
    EXPECT_FALSE(user->getColourGlyphs());  // off by default
    user->setColourGlyphs(true);
    AllBubbles* red = AllBubbles::create(TYPE_RED, SKILL_PLAIN);
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(shows(red, "red_no_glyph.png"));
    red->changeImage(TYPE_RED, true, false);
    EXPECT_TRUE(shows(red, "red_bullet_glyph.png"));
    red->changeImage(TYPE_RED, false, true);
    EXPECT_TRUE(shows(red, "red_no2_glyph.png"));
    red->changeSkillImage(TYPE_NO, SKILL_BOMB);  // specials keep their own pictures
    EXPECT_TRUE(shows(red, "no_bomb.png"));
    AllBubbles* yellow = AllBubbles::create(TYPE_YELLOW, SKILL_PLAIN);  // a sheet lacking the mark: plain look
    ASSERT_NE(yellow, nullptr);
    EXPECT_TRUE(shows(yellow, "yellow_no.png"));

    UserInfo::resetShared();  // a new run reads the stored choice
    // Must be asked before shardUserInfo is called again: with no shared user the answer is false,
    // and only the call on the next line builds the user that reads the stored choice.
    EXPECT_FALSE(AllBubbles::glyphsInUse());
    EXPECT_TRUE(UserInfo::shardUserInfo()->getColourGlyphs());
    EXPECT_TRUE(AllBubbles::glyphsInUse());
    UserInfo::shardUserInfo()->setColourGlyphs(false);
    EXPECT_TRUE(shows(AllBubbles::create(TYPE_RED, SKILL_PLAIN), "red_no.png"));
}

// The skill passed to create is not always the one kept. Colour-changing and barrel-changing
// bubbles become a plain colour with a flag set, so code that asks only for type and skill sees an
// ordinary bubble.
TEST_F(BubbleTest, BoardObstaclesStartInTheirOwnState) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    BoardBubbles* bianse = BoardBubbles::create(TYPE_BULLET, SKILL_BIANSE);
    ASSERT_NE(bianse, nullptr);
    EXPECT_TRUE(bianse->isFrameDisplayed(cache->getSpriteFrameByName("bullet_kong.png")));
    EXPECT_TRUE(bubble::isColor(bianse->getBubbleType()));
    EXPECT_EQ(bianse->getBubbleSkill(), SKILL_PLAIN);
    EXPECT_TRUE(bianse->isBianse());
    auto* inner = dynamic_cast<AllBubbles*>(bianse->getChildByTag(BoardBubbles::kInnerBubbleTag));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getBubbleType(), bianse->getBubbleType());
    EXPECT_FLOAT_EQ(inner->getScale(), 0.8f);
    // Half of the 60 x 60 frame, which puts the inner bubble in the middle of its shell.
    EXPECT_EQ(inner->getPosition(), (eng::Vec2{30, 30}));

    BoardBubbles* muban = BoardBubbles::create(TYPE_BULLET, SKILL_MUBAN_CHANGE);
    ASSERT_NE(muban, nullptr);
    EXPECT_TRUE(bubble::isColor(muban->getBubbleType()));
    EXPECT_EQ(muban->getBubbleSkill(), SKILL_PLAIN);
    EXPECT_TRUE(muban->isMubanChange());

    BoardBubbles* cili = BoardBubbles::create(TYPE_BULLET, SKILL_CILI);
    ASSERT_NE(cili, nullptr);
    EXPECT_FALSE(cili->isCiliOn());
    EXPECT_EQ(cili->getBottleType(), TYPE_YELLOW);
    EXPECT_FALSE(cili->getIsMagnetic());

    BoardBubbles* plain = BoardBubbles::create(TYPE_BLUE, SKILL_PLAIN);
    ASSERT_NE(plain, nullptr);
    // A count of -1 marks a bubble that was never stone; a new stone starts at 3.
    EXPECT_EQ(plain->getShihuaCount(), -1);
    // Row 7, column 3 must give 1073. The magnetic field test hangs its animation under such a
    // tag, and the bubble finds it there.
    plain->setRowColIndex(7, 3);
    EXPECT_EQ(plain->attachmentTag(), 1073);
}

// The count starts at 3. The first hit changes only the picture, the second turns the skill to
// SKILL_GOLD_BOARD while a stone picture is still shown, and the third uncovers no_gold.png.
TEST_F(BubbleTest, StoneTakesThreeHitsAndPaysOnTheSecond) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    BoardBubbles* stone = BoardBubbles::create(TYPE_BULLET, SKILL_SHIHUA);
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->isShihua());
    EXPECT_EQ(stone->getShihuaCount(), 3);
    struct Hit {
        const char* frame;
        BubbleSkill skill;
    } hits[] = {{"bullet_shihua2.png", SKILL_SHIHUA}, {"bullet_shihua1.png", SKILL_GOLD_BOARD}, {"no_gold.png", SKILL_GOLD_BOARD}};
    for (const auto& h : hits) {
        stone->atkShihua();
        EXPECT_TRUE(stone->isFrameDisplayed(cache->getSpriteFrameByName(h.frame))) << h.frame;
        EXPECT_EQ(stone->getBubbleSkill(), h.skill) << h.frame;
    }
    // Emptied so that the message found next can only come from the following hit.
    logLines.clear();
    stone->atkShihua();  // no stone left
    EXPECT_TRUE(logged("is not stone"));
    BoardBubbles* plain = BoardBubbles::create(TYPE_RED, SKILL_PLAIN);
    logLines.clear();
    plain->atkShihua();
    EXPECT_TRUE(logged("is not stone"));
    EXPECT_EQ(plain->getBubbleSkill(), SKILL_PLAIN);
}

TEST_F(BubbleTest, BarrelAlternatesEveryThreeSecondsAndABarrelStopsAtOnce) {
    eng::Scene* scene = runScene();
    BoardBubbles* red = BoardBubbles::create(TYPE_RED, SKILL_PLAIN);
    scene->addChild(red);
    red->runChangeMuban();
    red->runChangeMuban();  // once only
    // Slightly over the 3 s period, so the change has happened even if the frame steps do not land
    // exactly on 3 s.
    seconds(3.05f);
    EXPECT_EQ(red->getBubbleType(), TYPE_BULLET);
    EXPECT_EQ(red->getBubbleSkill(), SKILL_MUBAN);
    seconds(3.f);
    EXPECT_EQ(red->getBubbleType(), TYPE_RED);
    EXPECT_EQ(red->getBubbleSkill(), SKILL_PLAIN);
    red->stopChangeMuban();
    // This span runs from 6.05 s to 9.05 s and so covers the change due at 9 s, which must not
    // come after the stop.
    seconds(3.f);
    EXPECT_EQ(red->getBubbleType(), TYPE_RED);

    BoardBubbles* barrel = BoardBubbles::create(TYPE_BULLET, SKILL_MUBAN);
    scene->addChild(barrel);
    // A bubble that is a barrel from the start has no colour to return to. The run is accepted,
    // but it has ended by the time the first period is over and the skill is unchanged.
    barrel->runChangeMuban();
    EXPECT_TRUE(barrel->isMubanRunning());
    seconds(3.05f);
    EXPECT_FALSE(barrel->isMubanRunning());
    EXPECT_EQ(barrel->getBubbleSkill(), SKILL_MUBAN);
}

TEST_F(BubbleTest, ColourChangingBubbleShowsItsNewColourInside) {
    eng::Scene* scene = runScene();
    BoardBubbles* bianse = BoardBubbles::create(TYPE_BULLET, SKILL_BIANSE);
    scene->addChild(bianse);
    auto* inner = dynamic_cast<AllBubbles*>(bianse->getChildByTag(BoardBubbles::kInnerBubbleTag));
    bianse->runBianse();
    std::set<int> seen;
    // Samples 12 times over 60 s. The inner bubble must match the outer one at each sample, as the
    // outer picture alone does not tell the colour.
    for (int i = 0; i < 12; ++i) {
        seconds(5.f);
        EXPECT_EQ(inner->getBubbleType(), bianse->getBubbleType());
        seen.insert(bianse->getBubbleType());
    }
    // Asks for three different colours and not for a fixed sequence, so the order in which they
    // come is left open.
    EXPECT_GE(seen.size(), 3u);
    bianse->stopBianse();
    EXPECT_FALSE(bianse->isBianse());
    int kind = bianse->getBubbleType();
    seconds(10.f);
    EXPECT_EQ(bianse->getBubbleType(), kind);
}

TEST_F(BubbleTest, MagneticFieldTogglesAndPlaysItsAnimation) {
    eng::Scene* scene = runScene();
    eng::Node* board = eng::Node::create();  // stands for "allBubbleNode" with its bubble batch
    eng::Node* batch = eng::Node::create();
    scene->addChild(board);
    board->addChild(batch);
    BoardBubbles* cili = BoardBubbles::create(TYPE_BULLET, SKILL_CILI);
    // The cell must be set before attachmentTag is read below, because the tag is derived from it.
    cili->setRowColIndex(2, 5);
    batch->addChild(cili);
    BubbleAnimations* field = BubbleAnimations::create(BubbleAnimations::kSkeleton, "field", BubbleAnimations::kLoop);
    ASSERT_NE(field->getSkeleton(), nullptr);
    // The animation is a child of the board, two levels above the bubble, beside the batch. The
    // bubble reaches it there by tag, so both the nesting and the tag have to match.
    board->addChild(field, -1, cili->attachmentTag());

    cili->runBianCiChang();
    seconds(3.05f);  // off at the start: a 3 s period
    EXPECT_TRUE(cili->isCiliOn());
    EXPECT_EQ(field->getSpinAni(), "cili2");
    // Now at 3.65 s: the switch-on animation cili2 lasts 0.5 s from 3 s, so it has given way to
    // cili1.
    seconds(0.6f);
    EXPECT_EQ(field->getSpinAni(), "cili1");
    // Now at 6.15 s: the field went off at 6 s, and cili3, also 0.5 s long, is still playing.
    seconds(2.5f);
    EXPECT_FALSE(cili->isCiliOn());
    EXPECT_EQ(field->getSpinAni(), "cili3");
}

// A plain bullet has 50 damage and a fuse of 0; a time bomb starts with 5 s. The callback must
// fire once between 4.5 s and 5.5 s, and not again in the 3 s after that.
TEST_F(BubbleTest, BulletDamageAndTimeBombFuse) {
    eng::Scene* scene = runScene();
    BulletBubble* plain = BulletBubble::create(nullptr, TYPE_RED, SKILL_BULLET);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getdamage(), 50.f);
    EXPECT_EQ(plain->getBombTime(), 0.f);
    plain->setdamage(120.f);
    EXPECT_EQ(plain->getdamage(), 120.f);

    BulletBubble* bomb = BulletBubble::create(nullptr, TYPE_BULLET, SKILL_TIMEBLT);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getBombTime(), 5.f);
    int calls = 0;
    bomb->setTimeBombOver([&](BulletBubble* b) {
        ++calls;
        b->removeFromParent();
    });
    scene->addChild(bomb);
    bomb->runTimeBomb();
    seconds(4.5f);
    EXPECT_EQ(calls, 0);
    seconds(1.f);
    EXPECT_EQ(calls, 1);
    seconds(3.f);
    EXPECT_EQ(calls, 1);

    // The reference keeps the bubble alive after it leaves the scene; without it, getParent below
    // could read a freed object.
    eng::RefPtr<BulletBubble> orphan(BulletBubble::create(nullptr, TYPE_BULLET, SKILL_TIMEBLT));
    scene->addChild(orphan.get());
    // Shortens the fuse before it is lit. No callback is set here, so the bubble has to remove
    // itself.
    orphan->setBombTime(1.f);
    orphan->runTimeBomb();
    seconds(1.1f);
    EXPECT_EQ(orphan->getParent(), nullptr);  // no battle to ask: it just goes
    EXPECT_TRUE(logged("time bomb"));
}

// One cycle is 0.4 s up, 0.4 s down and a 0.2 s pause, 1 s in all. The last check falls at 1.4 s,
// which is 0.4 s into the second cycle and so at the top again. The tolerance allows for frame
// steps that miss these moments slightly.
TEST_F(BubbleTest, HintPulseScalesUpAndBack) {
    eng::Scene* scene = runScene();
    AllBubbles* b = AllBubbles::create(TYPE_BLUE, SKILL_PLAIN);
    scene->addChild(b);
    b->runTishi();
    seconds(0.4f);
    EXPECT_NEAR(b->getScale(), 1.2f, 0.02f);
    seconds(0.4f);
    EXPECT_NEAR(b->getScale(), 1.0f, 0.02f);
    seconds(0.6f);  // 0.2 s pause, then up again
    EXPECT_NEAR(b->getScale(), 1.2f, 0.02f);
}

}  // namespace
