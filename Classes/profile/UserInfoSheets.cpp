// Bubble and common sprite sheets the profile keeps loaded for the screens and the battle.
#include "profile/UserInfo.h"

#include "common/AllBubbles.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/sprite/SpriteFrameCache.h"

// --- bubble sheets --------------------------------------------------------------------------------

void UserInfo::addSpriteCache(int mode, int model) {
    std::string sheet;
    if (mode == -1) {
        sheet = "allBubbles01";
    } else if (mode == 11 || mode == 12) {
        // Draws one of sheets 01 to 05 anew on each call.
        sheet = eng::format("allBubbles0%d", static_cast<int>(eng::random32() % 5 + 1));
    } else if (model == 3) {
        sheet = "allBubbles06";
    } else {
        const int lv = m_curLevel;
        // The upper bounds belong to their band: level 31 still gives sheet 2, level 32 gives 3,
        // and anything above 60 gives 5.
        const int n = lv <= 13 ? 1 : lv <= 31 ? 2 : lv <= 45 ? 3 : lv <= 60 ? 4 : 5;
        sheet = eng::format("allBubbles0%d", n);
    }
    // The wanted sheet is already loaded, so its frames stay untouched.
    if (sheet == m_bubbleSheet) return;
    auto* cache = eng::SpriteFrameCache::getInstance();
    if (!m_bubbleSheet.empty()) {
        // addBubbleCache loads sheet 01 without noting it in m_bubbleSheet, so it is removed by
        // name. Both removals come before the load below, which brings 01 back if it is the new
        // choice.
        cache->removeSpriteFramesFromFile("allBubbles01.plist");
        cache->removeSpriteFramesFromFile(m_bubbleSheet + ".plist");
    }
    cache->addSpriteFramesWithFile(sheet + ".plist");
    m_bubbleSheet = sheet;
    AllBubbles::useSheet(sheet);
}

void UserInfo::addBubbleCache() {
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"loginUI.plist", "buyGoods.plist", "allBubbles01.plist", "newShopUI.plist", "shezhi.plist", "myCat.plist"})
        cache->addSpriteFramesWithFile(sheet);
}

