/*
 * Keeps one process-wide bridge in a function-local static: install() moves a new one in and hands
 * back the old, and get() lends it.
 */
#include "engine/platform/JavaBridge.h"

namespace eng {

namespace {
std::shared_ptr<JavaBridge>& installed() {
    static std::shared_ptr<JavaBridge> bridge;
    return bridge;
}
}  // namespace

JavaBridge* JavaBridge::get() { return installed().get(); }

std::shared_ptr<JavaBridge> JavaBridge::install(std::shared_ptr<JavaBridge> bridge) {
    std::shared_ptr<JavaBridge> previous = std::move(installed());
    installed() = std::move(bridge);
    return previous;
}

}  // namespace eng
