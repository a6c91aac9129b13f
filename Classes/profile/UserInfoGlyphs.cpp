// The colour-blind setting: stored in the profile, applied to the bubble sprites.
#include "profile/UserInfo.h"

#include "common/AllBubbles.h"
#include "engine/services/KeyValueStore.h"

namespace {
constexpr const char* kColourGlyphs = "ColourGlyphs";
}  // namespace

bool UserInfo::getColourGlyphs() { return eng::KeyValueStore::getInstance()->getBoolForKey(kColourGlyphs, false); }

void UserInfo::setColourGlyphs(bool on) {
    auto* store = eng::KeyValueStore::getInstance();
    store->setBoolForKey(kColourGlyphs, on);
    store->flush();
    AllBubbles::useGlyphs(on);
}
