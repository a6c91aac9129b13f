/*
 * Translates a formation cell into the code of what is placed there, with colours and skills
 * sharing one int as the result.
 */
#include "battle/CellCodes.h"

#include "common/BubbleTypes.h"

int placementCode(int cell, bool counter, bool keyLevel) {
    switch (cell) {
        case 1: case -4: case -5: return TYPE_YELLOW;
        // Passed through unchanged, so the colour constants must keep the same numbers the
        // formations use.
        case 2: case 3: case 4: case 5: case 6: return cell;
        case 7: return keyLevel ? SKILL_KEY : 0;
        case -1: return SKILL_MUBAN;
        case -2: return counter ? TYPE_YELLOW : SKILL_BOMBBLT;
        case -3: return SKILL_NITROGENBLT;
        // Outside counter-attack these cells stay empty instead of turning into a bubble.
        case -6: case -13: return counter ? SKILL_YOULIAO_BOARD : 0;
        case -7: return SKILL_CILI;
        case -8: return SKILL_SHIHUA;
        case -9: return SKILL_BIANSE;
        case -10: return SKILL_FANZHI;
        case -11: return SKILL_MOPING;
        case -12: return SKILL_MUBAN_CHANGE;
        case -14: return SKILL_GOLD_BOARD;
        case -15: return counter ? TYPE_YELLOW : SKILL_X2;
        case -16: return counter ? TYPE_YELLOW : SKILL_BANZI;
        case -17: return SKILL_KONG;
        case -18: return SKILL_COLORCHANGE_BOARD;
        case -19: return SKILL_BLOOD_BOARD;
        // Cell 0 and any unlisted value place nothing.
        default: return 0;
    }
}
