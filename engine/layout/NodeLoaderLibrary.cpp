/*
 * Creates nodes by class name: registering a name again replaces its factory, an empty factory
 * changes nothing, and an unknown name gives null.
 */
#include "engine/layout/NodeLoaderLibrary.h"

namespace eng {

NodeLoaderLibrary* NodeLoaderLibrary::getInstance() {
    static NodeLoaderLibrary library;
    return &library;
}

void NodeLoaderLibrary::registerNodeLoader(const std::string& className, Factory factory) {
    if (factory) factories_[className] = std::move(factory);
}

Node* NodeLoaderLibrary::createNode(const std::string& className) const {
    auto it = factories_.find(className);
    return it == factories_.end() ? nullptr : it->second();
}

}  // namespace eng
