/*
 * Maps class names to factories that make nodes: an empty factory is ignored on registration, and
 * an unknown name gives null on creation.
 */
#include "engine/layout/LoaderRegistry.h"

namespace eng {

LoaderRegistry* LoaderRegistry::getInstance() {
    static LoaderRegistry library;
    return &library;
}

void LoaderRegistry::registerNodeLoader(const std::string& className, Factory factory) {
    if (factory) factories_[className] = std::move(factory);
}

Node* LoaderRegistry::createNode(const std::string& className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace eng
