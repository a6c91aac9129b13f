#pragma once
// Internal to the layout reader: builds one read (a file and the layouts nested in it).
#include <json/json.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutProps.h"
#include "engine/layout/LayoutReader.h"

namespace eng {

class LayoutBuilder {
public:
    LayoutBuilder(LayoutReader& reader, Ref* owner) : reader_(reader), owner_(owner) {}

    // One layout document: its file name and its root (the receiver when there is no owner).
    struct Document {
        std::string file;
        Node* root = nullptr;
    };

    Node* readFile(const std::string& name, Size parentSize);
    Node* readText(const std::string& text, const std::string& sourceName, Size parentSize);

    // Builds a node object (and its subtree) of the document; null (with an error) when it cannot.
    Node* build(const Json::Value& object, Document& doc, Size parentSize, const std::string& path);

    // Resolution against the receiver named by the object's "selectorOf" (default owner, else root).
    MenuCallback resolveMenuSelector(const layout::Props& props, Document& doc, const std::string& name);
    ControlCallback resolveControlSelector(const layout::Props& props, Document& doc, const std::string& name);

    void error(const Document& doc, const std::string& path, const std::string& message);
    layout::Props propsFor(const Json::Value& object, const Document& doc, const std::string& path);

private:
    Ref* receiver(const layout::Props& props, const char* key, Document& doc);
    void assignMember(const layout::Props& props, Document& doc, Node* node);
    void applyCommon(Node* node, const layout::Props& props, Size parentSize, bool sizedByKind);

    LayoutReader& reader_;
    Ref* owner_;
    std::vector<std::string> files_;  // nesting stack, for cycles and depth
};

namespace layout {

// What a kind's property step may use.
struct KindContext {
    LayoutBuilder& builder;
    LayoutBuilder::Document& doc;
    const Props& props;
    Size parentSize;
    const std::string& path;
};

struct KindSpec {
    const char* name;
    Node* (*create)(const Props& props);  // null for nested layout files
    bool (*accepts)(Node*);
    void (*apply)(Node* node, KindContext& ctx);
    std::vector<const char*> keys;
    bool sizedByKind;     // "size" is handled by the kind itself
    bool takesChildren;
};

// Null for an unknown kind.
const KindSpec* findKind(const std::string& name);

}  // namespace layout
}  // namespace eng
