/*
 * Turns a bubble's type and skill into the name of its image and draws random colours. frameName
 * joins the texts from typePrefix and skillSuffix; a value without an entry adds nothing, so an
 * unknown skill on red gives "red.png".
 */
#include "common/BubbleTypes.h"

#include "engine/base/Random.h"

namespace bubble {

const char* typePrefix(int type) {
    switch (type) {
        case TYPE_NO: return "no";
        case TYPE_YELLOW: return "yellow";
        case TYPE_PURPLE: return "purple";
        case TYPE_BLUE: return "blue";
        case TYPE_RED: return "red";
        case TYPE_GREEN: return "green";
        case TYPE_WHITE: return "white";
        case TYPE_BULLET: return "bullet";
        default: return "";
    }
}

const char* skillSuffix(int skill) {
    // Both tables are indexed by position, so their order must follow the enum: skill 3 reads
    // kLow[3], and skill 30 reads kHigh[30 - 20], "_cili". A new skill needs its entry and the
    // range check below changed together.
    static const char* const kLow[] = {"_no",    "_magnetic", "_bomb", "_lineclear",   "_rainbow",  "_gangqiu",
                                       "_gold",  "_blood",    "_youliao", "_colorchange", "_nitrogen", "_no"};
    static const char* const kHigh[] = {"_nitrogenblt", "_bombblt", "_fireblt", "_temptation", "_timeblt", "_muban",
                                        "_bullet",      "_key",     "_banzi",   "_quanji",     "_cili",    "_shihua",
                                        "_bianse",      "_fanzhi",  "_moping",  "_muban",      "_youliao", "_gold",
                                        "_x2",          "_kong",    "_colorchange", "_blood"};
    if (skill >= SKILL_NONE && skill <= SKILL_PLAIN) return kLow[skill];
    if (skill >= SKILL_NITROGENBLT && skill <= SKILL_BLOOD_BOARD) return kHigh[skill - SKILL_NITROGENBLT];
    return "";
}

std::string frameName(int type, int skill, bool secondLook) {
    std::string name = typePrefix(type);
    name += skillSuffix(skill);
    if (secondLook) name += '2';
    name += ".png";
    return name;
}

// The remainder is 0..5 and the + 1 skips TYPE_NO: a draw of 13 gives 1 + 1 = 2, TYPE_PURPLE.
BubleType randomColor() { return static_cast<BubleType>(eng::random32() % kColorCount + 1); }

}  // namespace bubble
