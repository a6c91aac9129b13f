/*
 * Turns a (kind, skill) pair into a frame name, finds that frame and gives the sprite its look.
 * frameFor chooses between the marked and the plain frame, and getSpriteFrame loads the sheet on
 * demand. The sheet name and the glyph switch are shared by all bubbles and read at each lookup,
 * so a change shows on an existing bubble only when its frame is next set.
 */
#include "common/AllBubbles.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrameCache.h"

AllBubbles* AllBubbles::create(BubleType type, BubbleSkill skill, bool secondLook) {
    auto* bubble = new AllBubbles();
    if (!bubble->initWithTypeSkill(type, skill, secondLook)) {
        bubble->release();
        return nullptr;
    }
    bubble->autorelease();
    return bubble;
}

bool AllBubbles::initWithTypeSkill(BubleType type, BubbleSkill skill, bool secondLook) {
    if (type == TYPE_NO && skill == SKILL_NONE) {
        eng::logError("AllBubbles: a bubble without colour needs a skill");
        return false;
    }
    std::string name = getNameWithTypeSkill(type, skill, secondLook);
    eng::SpriteFrame* frame = frameFor(type, skill, secondLook);
    if (!frame || !initWithSpriteFrame(frame)) {
        eng::logError("AllBubbles: no frame %s in %s", name.c_str(), sheetPlist().c_str());
        return false;
    }
    // Stored only once the frame is in place, so a failed call leaves the pair as it was.
    m_bubbleType = type;
    m_bubbleSkill = skill;
    return true;
}

std::string AllBubbles::getNameWithTypeSkill(BubleType type, BubbleSkill skill, bool secondLook) {
    m_prefixName = bubble::typePrefix(type);
    m_suffixName = bubble::skillSuffix(skill);
    return bubble::frameName(type, skill, secondLook);
}

namespace {
std::string g_sheet;
bool g_glyphs = false;
}

void AllBubbles::useGlyphs(bool on) { g_glyphs = on; }

bool AllBubbles::glyphsInUse() { return g_glyphs; }

std::string AllBubbles::glyphFrameName(BubleType type, BubbleSkill skill, bool secondLook) {
    if (!bubble::isColor(type) || !(bubble::isPlainSkill(skill) || skill == SKILL_BULLET)) return "";
    std::string name = bubble::frameName(type, skill, secondLook);
    // The mark goes in front of the four characters of ".png": "red_no.png" is 10 long, so
    // inserting at 6 gives "red_no_glyph.png".
    return name.insert(name.size() - 4, "_glyph");
}

eng::SpriteFrame* AllBubbles::frameFor(BubleType type, BubbleSkill skill, bool secondLook) {
    std::string name = getNameWithTypeSkill(type, skill, secondLook);
    if (g_glyphs) {
        // A sheet without the marked frames (an old build) keeps the plain look.
        std::string marked = glyphFrameName(type, skill, secondLook);
        if (!marked.empty())
            if (eng::SpriteFrame* frame = getSpriteFrame(marked, sheetPlist())) return frame;
    }
    return getSpriteFrame(name, sheetPlist());
}

void AllBubbles::useSheet(const std::string& sheet) { g_sheet = sheet; }

std::string AllBubbles::sheetPlist() { return (g_sheet.empty() ? "allBubbles01" : g_sheet) + ".plist"; }

eng::SpriteFrame* AllBubbles::getSpriteFrame(const std::string& name, const std::string& plist) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // The search goes by name alone, so a frame cached from a different sheet is accepted too.
    if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) return frame;
    // A sheet that is loaded but lacks the name is not read again, which keeps repeated requests
    // for a missing frame from loading the file each time.
    if (cache->isSheetLoaded(plist)) return nullptr;
    cache->addSpriteFramesWithFile(plist);
    return cache->getSpriteFrameByName(name);
}

bool AllBubbles::showFrame(const std::string& name) {
    eng::SpriteFrame* frame = getSpriteFrame(name, sheetPlist());
    if (!frame) {
        eng::logError("AllBubbles: no frame %s; the bubble keeps its look", name.c_str());
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

void AllBubbles::changeTextureByBatchNode(BubleType type, BubbleSkill skill, bool secondLook) {
    eng::SpriteFrame* frame = frameFor(type, skill, secondLook);
    if (!frame) {
        eng::logError("AllBubbles: no frame %s; the bubble keeps its look", getNameWithTypeSkill(type, skill, secondLook).c_str());
        return;
    }
    setDisplayFrame(frame);
}

void AllBubbles::changeBoardImage(BubleType type, BubbleSkill skill) {
    changeTextureByBatchNode(type, skill, false);
    // Stored even when no frame was found; the bubble then counts as the new pair while still
    // showing its old look.
    m_bubbleType = type;
    m_bubbleSkill = skill;
}

void AllBubbles::changeSkillImage(BubleType type, BubbleSkill skill) {
    eng::SpriteFrame* frame = frameFor(type, skill, false);
    if (!frame) {
        eng::logError("AllBubbles: no frame %s; the bubble keeps its look", getNameWithTypeSkill(type, skill, false).c_str());
        return;
    }
    // The stored kind and skill are not updated here, so the getters still return the earlier
    // pair.
    initWithSpriteFrame(frame);
}

void AllBubbles::changeImage(BubleType type, bool flying, bool secondLook) {
    if (flying) changeTextureByBatchNode(type, SKILL_BULLET, false);
    else if (secondLook && sheetPlist() == "allBubbles01.plist") changeTextureByBatchNode(type, SKILL_PLAIN, true);
}

void AllBubbles::runTishi() {
    // One round takes 0.4 + 0.4 + 0.2 = 1 s and the loop has no end of its own, so it runs until
    // the action is stopped.
    runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.4f, 1.2f), eng::ScaleTo::create(0.4f, 1.0f), eng::DelayTime::create(0.2f))));
}
