#pragma once
// The bubble vocabulary: a bubble's kind (its colour) and its skill (what is special about it),
// and the rule that turns the pair into a frame name of the bubble sheet.
#include <cstdint>
#include <string>

// Kind of a bubble. 1..6 are the colours; 7 is unused and has no image prefix.
enum BubleType : int32_t {
    TYPE_NO = 0,      // no colour: a special shot bubble whose look comes from its skill alone
    TYPE_YELLOW = 1,
    TYPE_PURPLE = 2,
    TYPE_BLUE = 3,
    TYPE_RED = 4,
    TYPE_GREEN = 5,
    TYPE_WHITE = 6,
    TYPE_BULLET = 8,  // special board or item bubble whose look comes from its skill
};

// Skill of a bubble. 12..19 are unused and have no image suffix.
enum BubbleSkill : int32_t {
    SKILL_NONE = 0,  // plain bubble served in the launcher
    SKILL_MAGNETIC = 1,
    SKILL_BOMB = 2,
    SKILL_LINECLEAR = 3,
    SKILL_RAINBOW = 4,
    SKILL_GANGQIU = 5,
    SKILL_GOLD = 6,
    SKILL_BLOOD = 7,
    SKILL_YOULIAO = 8,
    SKILL_COLORCHANGE = 9,
    SKILL_NITROGEN = 10,
    SKILL_PLAIN = 11,  // plain bubble placed on the board
    SKILL_NITROGENBLT = 20,
    SKILL_BOMBBLT = 21,
    SKILL_FIREBLT = 22,
    SKILL_TEMPTATION = 23,
    SKILL_TIMEBLT = 24,
    SKILL_MUBAN = 25,
    SKILL_BULLET = 26,  // never a bubble's skill: only the suffix of ammunition in flight
    SKILL_KEY = 27,
    SKILL_BANZI = 28,
    SKILL_QUANJI = 29,
    SKILL_CILI = 30,
    SKILL_SHIHUA = 31,
    SKILL_BIANSE = 32,
    SKILL_FANZHI = 33,
    SKILL_MOPING = 34,
    SKILL_MUBAN_CHANGE = 35,
    SKILL_YOULIAO_BOARD = 36,
    SKILL_GOLD_BOARD = 37,
    SKILL_X2 = 38,
    SKILL_KONG = 39,
    SKILL_COLORCHANGE_BOARD = 40,
    SKILL_BLOOD_BOARD = 41,
};

namespace bubble {

constexpr int kColorCount = 6;

// Image prefix of a kind ("" for 7 and values outside the table).
const char* typePrefix(int type);
// Image suffix of a skill ("" for 12..19 and values outside the table).
const char* skillSuffix(int skill);
// prefix + suffix + ("2" for the second look) + ".png", e.g. red_no.png, bullet_cili.png.
std::string frameName(int type, int skill, bool secondLook);

inline bool isColor(int type) { return type >= TYPE_YELLOW && type <= TYPE_WHITE; }
inline bool isPlainSkill(int skill) { return skill == SKILL_NONE || skill == SKILL_PLAIN; }
inline bool isSpecialType(int type) { return type == TYPE_NO || type == TYPE_BULLET; }
// A random colour, drawn as (random mod 6) + 1 from the shared generator.
BubleType randomColor();

}  // namespace bubble
