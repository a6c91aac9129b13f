#pragma once
// Class names of layout files -> factories that create the game's node classes.
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Node.h"

namespace eng {

class LoaderRegistry {
public:
    using Factory = std::function<Node*()>;

    // The library readers use unless given another.
    static LoaderRegistry* getInstance();

    // Registering a name again replaces its factory.
    void registerNodeLoader(const std::string& className, Factory factory);
    // `registerClass<MainGameLayer>("BubbleGameScene")` creates the class with T::create().
    template <class T>
    void registerClass(const std::string& className) {
        registerNodeLoader(className, [] { return static_cast<Node*>(T::create()); });
    }
    void unregisterNodeLoader(const std::string& className) { factories_.erase(className); }
    bool hasLoader(const std::string& className) const { return factories_.count(className) != 0; }
    // A new (autoreleased) node of the class, or null when none is registered or the factory fails.
    Node* createNode(const std::string& className) const;
    void clear() { factories_.clear(); }

private:
    std::unordered_map<std::string, Factory> factories_;
};

}  // namespace eng
