#pragma once
// A bubble sprite carrying its (kind, skill) pair; its frame comes from the current bubble sheet.
#include <string>

#include "common/BubbleTypes.h"
#include "engine/sprite/Sprite.h"

namespace eng {
class SpriteFrame;
}

class AllBubbles : public eng::Sprite {
public:
    // Null when the frame cannot be made; kind 0 with skill 0 is refused.
    static AllBubbles* create(BubleType type, BubbleSkill skill, bool secondLook = false);
    // Looks the frame up, loading the sheet's frame list first when it is not in the cache yet.
    virtual bool initWithTypeSkill(BubleType type, BubbleSkill skill, bool secondLook = false);

    // Frame name of the pair (see bubble::frameName).
    std::string getNameWithTypeSkill(BubleType type, BubbleSkill skill, bool secondLook = false);
    // Shows the pair's frame; the stored kind and skill stay as they are.
    void changeTextureByBatchNode(BubleType type, BubbleSkill skill, bool secondLook = false);
    // Shows the pair's frame and stores both.
    void changeBoardImage(BubleType type, BubbleSkill skill);
    // Re-initialises the sprite with the pair's frame (an item turning the ready bubble special).
    void changeSkillImage(BubleType type, BubbleSkill skill);
    // flying: the ammunition-in-flight look (kind, SKILL_BULLET); else, with secondLook and the
    // first sheet in use, the second look of (kind, SKILL_PLAIN); else nothing.
    void changeImage(BubleType type, bool flying, bool secondLook);
    // The named frame, loading plist once when the cache lacks it; null when still missing.
    static eng::SpriteFrame* getSpriteFrame(const std::string& name, const std::string& plist);
    // The current bubble sheet's frame list ("allBubbles01.plist" until the profile picks one).
    static std::string sheetPlist();
    // The profile names the sheet it loaded for the battle; empty goes back to the first sheet.
    static void useSheet(const std::string& sheet);
    // Colour-blind marks: plain colours show their "<frame>_glyph.png" shape frame while on.
    static void useGlyphs(bool on);
    static bool glyphsInUse();
    // "red_no_glyph.png" for a plain or flying colour; empty for specials, which have their own pictures.
    static std::string glyphFrameName(BubleType type, BubbleSkill skill, bool secondLook = false);

    BubleType getBubbleType() const { return m_bubbleType; }
    void setBubbleType(BubleType type) { m_bubbleType = type; }
    BubbleSkill getBubbleSkill() const { return m_bubbleSkill; }
    void setBubbleSkill(BubbleSkill skill) { m_bubbleSkill = skill; }

    // Hint pulse: 1.2 in 0.4 s, back to 1.0 in 0.4 s, 0.2 s pause, for ever.
    void runTishi();

    void update(float dt) override {}

    BubleType m_bubbleType = TYPE_NO;
    BubbleSkill m_bubbleSkill = SKILL_NONE;

protected:
    AllBubbles() = default;
    // Shows the named frame; false (logged) when it cannot be found.
    bool showFrame(const std::string& name);
    // The pair's frame in the current sheet, the marked one while glyphs are in use.
    eng::SpriteFrame* frameFor(BubleType type, BubbleSkill skill, bool secondLook);

    // Scratch strings of the naming rule.
    std::string m_prefixName;
    std::string m_suffixName;
};
