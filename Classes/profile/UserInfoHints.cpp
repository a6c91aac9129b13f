// The record of first-sight hints already shown.
#include "profile/UserInfo.h"

#include <algorithm>

#include "engine/services/KeyValueStore.h"

namespace {
constexpr const char* kTishiShown = "TishiShown";
}  // namespace

int UserInfo::getTishiShown() { return eng::KeyValueStore::getInstance()->getIntegerForKey(kTishiShown, 0); }

void UserInfo::setTishiShown(int level) {
    // Only forward: closing the hint of an earlier level again must not bring later hints back.
    auto* store = eng::KeyValueStore::getInstance();
    store->setIntegerForKey(kTishiShown, std::max(level, getTishiShown()));
    store->flush();
}
