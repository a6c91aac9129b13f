#pragma once
// Reads our JSON layout files (docs/layout.md) into node trees.
//
// Order of events, which the screens rely on: the root is created (by its class's loader) and given
// its properties; then the children are built depth first in file order, each node getting its
// properties, its selector resolved and its member assigned before its own children are built; last,
// every node implementing NodeLoadedListener hears onNodeLoaded once its subtree is complete (children
// before parents, the root last).
//
// Members and selectors go to the owner given to readNodeGraphFromFile, or to the root when there is
// none (a node may name "memberOf"/"selectorOf" explicitly). Anything the receiver does not bind, and
// every malformed value, is an error: logged, recorded in getErrors(), and in strict mode it makes the
// read return null.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/layout/LoaderRegistry.h"
#include "engine/ui/Control.h"
#include "engine/ui/MenuItem.h"

namespace eng {

// Implemented by owners and root classes that keep named nodes of their layout.
class MemberBinder {
public:
    virtual ~MemberBinder() = default;
    // True when the name is one of the receiver's members (it then keeps the node).
    virtual bool onAssignMember(Ref* target, const std::string& memberName, Node* node) = 0;
};

// Implemented by receivers of menu-item and control selectors. An empty function means "not mine".
class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;
    virtual MenuCallback onResolveMenuSelector(Ref* target, const std::string& selectorName) { return {}; }
    virtual ControlCallback onResolveControlSelector(Ref* target, const std::string& selectorName) { return {}; }
};

// Implemented by node classes that finish their set-up once their layout subtree exists.
class NodeLoadedListener {
public:
    virtual ~NodeLoadedListener() = default;
    virtual void onNodeLoaded(Node* node) = 0;
};

class LayoutReader {
public:
    explicit LayoutReader(LoaderRegistry* library = LoaderRegistry::getInstance());

    // "X.ccbi" (or "X.json", or "X") reads layouts/X.json through FileUtils. The root is sized
    // against the window unless a parent size is given. Returns the (autoreleased) root, or null when
    // the file cannot be read or, in strict mode, on any error.
    Node* readNodeGraphFromFile(const std::string& name, Ref* owner = nullptr);
    Node* readNodeGraphFromFile(const std::string& name, Ref* owner, Size parentSize);
    // The same from text; sourceName appears in error messages.
    Node* readNodeGraphFromString(const std::string& json, Ref* owner = nullptr, Size parentSize = {},
                                  const std::string& sourceName = "<string>");

    // The asset name a layout name maps to: "X.ccbi" -> "layouts/X.json".
    static std::string layoutFileFor(const std::string& name);

    void setStrict(bool strict) { strict_ = strict; }
    bool isStrict() const { return strict_; }
    // The strictness new readers start with (tests turn it on so unbound names fail them).
    static void setStrictByDefault(bool strict);
    static bool isStrictByDefault();

    // Called with every error line of every reader, e.g. by a test fixture that fails the running
    // test on it without making the screen under test see a null root. Empty to remove.
    static void setErrorHook(std::function<void(const std::string&)> hook);

    // Errors of the last read, each "file: node path: what".
    const std::vector<std::string>& getErrors() const { return errors_; }
    bool hasErrors() const { return !errors_.empty(); }

    // Nested layouts deeper than this are refused (and so are cycles).
    static constexpr int kMaxNesting = 16;

private:
    friend class LayoutBuilder;
    LoaderRegistry* library_;
    bool strict_;
    std::vector<std::string> errors_;
};

}  // namespace eng
