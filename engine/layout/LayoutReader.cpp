/*
 * Turns JSON layout text into a node tree. LayoutReader holds the settings and the error list, and
 * makes one LayoutBuilder per read; the builder parses the text, then build() creates a node,
 * applies its properties, binds its member and recurses into its children. A nested layout goes
 * back through readFile(), so it shares the builder, the owner and the error list but gets its own
 * Document and therefore its own "root". Errors are collected while reading goes on where it can,
 * and strictness is judged only at the end.
 */
#include "engine/layout/LayoutReader.h"

#include <algorithm>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/layout/LayoutBuilder.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/ScrollView.h"

namespace eng {

namespace {
// Copied into strict_ when a reader is constructed, so changing it leaves existing readers alone.
bool g_strictByDefault = false;
// A function-local static is built on first use, so the hook can be set during static
// initialisation elsewhere.
std::function<void(const std::string&)>& errorHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// Must stay in step with the keys that build(), assignMember() and applyCommon() read: a key read
// there but missing here would work and still be reported as unknown.
const std::vector<const char*> kCommonKeys = {"kind",    "class", "position", "anchor", "size",     "scale",
                                              "rotation", "visible", "tag",    "z",      "name",     "color",
                                              "opacity",  "mirrored", "member", "memberOf", "children"};
}  // namespace

// ----- LayoutReader ------------------------------------------------------------------------------

LayoutReader::LayoutReader(LoaderRegistry* library)
    : library_(library ? library : LoaderRegistry::getInstance()), strict_(g_strictByDefault) {}

void LayoutReader::setStrictByDefault(bool strict) { g_strictByDefault = strict; }
void LayoutReader::setErrorHook(std::function<void(const std::string&)> hook) { errorHook() = std::move(hook); }
bool LayoutReader::isStrictByDefault() { return g_strictByDefault; }

std::string LayoutReader::layoutFileFor(const std::string& name) {
    std::string base = name;
    for (const char* ext : {".ccbi", ".json"}) {
        std::size_t n = std::char_traits<char>::length(ext);
        // The name must be longer than the extension, so ".ccbi" alone is kept whole. The break
        // strips one extension at most: "menu.json.ccbi" becomes "layouts/menu.json.json".
        if (base.size() > n && base.compare(base.size() - n, n, ext) == 0) {
            base.resize(base.size() - n);
            break;
        }
    }
    return "layouts/" + base + ".json";
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& name, Ref* owner) {
    return readNodeGraphFromFile(name, owner, Director::getInstance()->getWinSize());
}

Node* LayoutReader::readNodeGraphFromFile(const std::string& name, Ref* owner, Size parentSize) {
    errors_.clear();
    LayoutBuilder builder(*this, owner);
    Node* root = builder.readFile(name, parentSize);
    // The whole tree is built before strict mode withholds it, so receivers may already have been
    // handed members and selectors when the caller sees null.
    return strict_ && !errors_.empty() ? nullptr : root;
}

Node* LayoutReader::readNodeGraphFromString(const std::string& json, Ref* owner, Size parentSize,
                                            const std::string& sourceName) {
    errors_.clear();
    // A default Size means "not given" here, so a caller cannot pass that value as a real parent
    // size. The file overload with a parentSize uses it unchanged.
    if (parentSize == Size()) parentSize = Director::getInstance()->getWinSize();
    LayoutBuilder builder(*this, owner);
    Node* root = builder.readText(json, sourceName, parentSize);
    return strict_ && !errors_.empty() ? nullptr : root;
}

// ----- LayoutBuilder -----------------------------------------------------------------------------

void LayoutBuilder::error(const Document& doc, const std::string& path, const std::string& message) {
    std::string line = doc.file + ": " + (path.empty() ? "" : path + ": ") + message;
    logError("layout: %s", line.c_str());
    if (errorHook()) errorHook()(line);
    // Comes last because it moves the line away, after the log and the hook have used it.
    reader_.errors_.push_back(std::move(line));
}

layout::Props LayoutBuilder::propsFor(const Json::Value& object, const Document& doc, const std::string& path) {
    // The path is captured by value, but doc, this and the JSON object are held by reference, so
    // the Props must not outlive the build step that made it.
    return layout::Props(object, [this, &doc, path](const std::string& m) { error(doc, path, m); });
}

Node* LayoutBuilder::readFile(const std::string& name, Size parentSize) {
    std::string file = LayoutReader::layoutFileFor(name);
    Document doc{file, nullptr};
    // Compares mapped names, so "a", "a.json" and "a.ccbi" all count as the same file. files_
    // holds only the layouts being built now, which lets one file be used twice side by side.
    if (std::find(files_.begin(), files_.end(), file) != files_.end()) {
        error(doc, "", "layout includes itself");
        return nullptr;
    }
    // Sources already open count, including a top-level text: with kMaxNesting at 16, a file asked
    // for while 16 are open is refused.
    if (files_.size() >= std::size_t(LayoutReader::kMaxNesting)) {
        error(doc, "", "layouts nested too deeply");
        return nullptr;
    }
    FileUtils* fu = FileUtils::getInstance();
    if (!fu->isFileExist(file)) {
        error(doc, "", "no such layout file (asked as \"" + name + "\")");
        return nullptr;
    }
    return readText(fu->getStringFromFile(file), file, parentSize);
}

Node* LayoutBuilder::readText(const std::string& text, const std::string& sourceName, Size parentSize) {
    Document doc{sourceName, nullptr};
    Json::CharReaderBuilder rb;
    rb["collectComments"] = false;
    rb["stackLimit"] = 256;
    std::unique_ptr<Json::CharReader> parser(rb.newCharReader());
    Json::Value top;
    std::string parseErrors;
    bool parsed = false;
    try {
        parsed = parser->parse(text.data(), text.data() + text.size(), &top, &parseErrors);
    } catch (const std::exception& e) {  // jsoncpp reports its nesting limit by throwing
        parseErrors = e.what();
    }
    // A syntax error and an exception both end up here, with parsed still false and the reason in
    // parseErrors.
    if (!parsed) {
        error(doc, "", "not valid JSON: " + parseErrors);
        return nullptr;
    }
    if (!top.isObject()) {
        error(doc, "", "the file must hold one JSON object");
        return nullptr;
    }
    layout::Props props = propsFor(top, doc, "");
    props.checkKeys({"format", "root"}, {});
    // A missing format is accepted, and a wrong one is reported without stopping the read. Values
    // outside 0..1000 are reported by integer() itself, so they give one error and not two.
    if (auto format = props.integer("format", 0, 1000); format && *format != 1) error(doc, "", "unsupported format");
    const Json::Value* root = props.raw("root");
    if (!root) {
        error(doc, "", "no 'root' node");
        return nullptr;
    }
    // Pushed only around build(), so the cycle and depth checks in readFile() see exactly the
    // chain of layouts enclosing the node being built.
    files_.push_back(sourceName);
    Node* node = build(*root, doc, parentSize, "root");
    files_.pop_back();
    return node;
}

Ref* LayoutBuilder::receiver(const layout::Props& props, const char* key, Document& doc) {
    // An absent or malformed key selects the owner, or the document's root when there is no owner.
    Ref* fallback = owner_ ? owner_ : static_cast<Ref*>(doc.root);
    auto which = props.string(key);
    if (!which) return fallback;
    if (*which == "root") return doc.root;
    if (*which == "owner") {
        if (!owner_) props.error(std::string("'") + key + "' is \"owner\" but the layout was read without an owner");
        // Null when there is no owner; the callers' dynamic_cast then gives null as well, and they
        // report the name as unbound.
        return owner_;
    }
    props.error(std::string("'") + key + "' must be \"owner\" or \"root\"");
    return fallback;
}

MenuCallback LayoutBuilder::resolveMenuSelector(const layout::Props& props, Document& doc, const std::string& name) {
    Ref* target = receiver(props, "selectorOf", doc);
    // The cast finds the interface on any Ref that also implements it. A receiver without it, a
    // null receiver and an empty callback all lead to the same error.
    auto* resolver = dynamic_cast<SelectorResolver*>(target);
    MenuCallback cb = resolver ? resolver->onResolveMenuSelector(target, name) : MenuCallback();
    if (!cb) props.error("menu selector '" + name + "' is not resolved by its receiver");
    return cb;
}

ControlCallback LayoutBuilder::resolveControlSelector(const layout::Props& props, Document& doc,
                                                      const std::string& name) {
    Ref* target = receiver(props, "selectorOf", doc);
    auto* resolver = dynamic_cast<SelectorResolver*>(target);
    ControlCallback cb = resolver ? resolver->onResolveControlSelector(target, name) : ControlCallback();
    if (!cb) props.error("control selector '" + name + "' is not resolved by its receiver");
    return cb;
}

void LayoutBuilder::assignMember(const layout::Props& props, Document& doc, Node* node) {
    auto name = props.string("member");
    if (!name) return;
    Ref* target = receiver(props, "memberOf", doc);
    auto* binder = dynamic_cast<MemberBinder*>(target);
    // The binder answers false for a name it does not know, which is reported here and does not
    // stop the build.
    if (!binder || !binder->onAssignMember(target, *name, node))
        props.error("member '" + *name + "' is not bound by its receiver");
}

void LayoutBuilder::applyCommon(Node* node, const layout::Props& props, Size parentSize, bool sizedByKind) {
    // Skipped when the kind has already sized the node, so that "size" does not overwrite the
    // kind's result.
    if (!sizedByKind)
        if (auto s = props.size("size", parentSize)) node->setContentSize(*s);
    if (auto a = props.vec2("anchor", 100)) node->setAnchorPoint(*a);
    // Percentages refer to the parent's size: ["50%", "100%"] in a 320 by 480 parent is (320 *
    // 0.5, 480 * 1) = (160, 480).
    if (auto p = props.relativeVec2("position", parentSize)) node->setPosition(*p);
    if (auto s = props.scale("scale")) node->setScale(s->x, s->y);
    if (auto r = props.number("rotation")) node->setRotation(*r);
    if (auto v = props.boolean("visible")) node->setVisible(*v);
    if (auto t = props.integer("tag", INT32_MIN, INT32_MAX)) node->setTag(*t);
    if (auto z = props.integer("z", -1000000, 1000000)) node->setZOrder(*z);
    if (auto n = props.string("name")) node->setName(*n);
    if (auto c = props.color("color")) node->setColor(*c);
    if (auto o = props.integer("opacity", 0, 255)) node->setOpacity(uint8_t(*o));
    if (auto m = props.boolean("mirrored")) node->setMirrored(*m);
}

Node* LayoutBuilder::build(const Json::Value& object, Document& doc, Size parentSize, const std::string& path) {
    if (!object.isObject()) {
        error(doc, path, "a node must be a JSON object");
        return nullptr;
    }
    layout::Props props = propsFor(object, doc, path);
    std::string kindName = props.string("kind").value_or("node");
    const layout::KindSpec* kind = layout::findKind(kindName);
    if (!kind) {
        error(doc, path, "unknown kind '" + kindName + "'");
        return nullptr;
    }
    // Copied because kind->keys is shared by all nodes of the kind; "selectorOf" is thus accepted
    // on every kind.
    std::vector<const char*> ownKeys = kind->keys;
    ownKeys.push_back("selectorOf");
    props.checkKeys(kCommonKeys, ownKeys);

    Node* node = nullptr;
    bool kindApplies = true;
    // A kind without a create function marks a nested layout. Its root stands in for this node,
    // and kindApplies stays false because that root has already had its own kind applied.
    if (!kind->create) {  // a nested layout file
        auto file = props.string("file");
        if (!file) {
            error(doc, path, "a nested layout needs a 'file'");
            return nullptr;
        }
        // The nested root is sized against this node's parent, since this node has no size of its
        // own yet.
        node = readFile(*file, parentSize);
        if (!node) return nullptr;
        kindApplies = false;
    } else if (auto cls = props.string("class")) {
        node = reader_.library_->createNode(*cls);
        if (!node) error(doc, path, "no loader is registered for class '" + *cls + "'");
        else if (!kind->accepts(node)) {
            // The node of the wrong class is kept and still gets the common properties, but
            // kind->apply is skipped because it may rely on the kind's type.
            error(doc, path, "class '" + *cls + "' is not a " + kindName);
            kindApplies = false;
        }
    }
    // Also reached when the class has no loader: a plain node of the kind takes its place, so the
    // rest of the tree can still be built.
    if (!node) node = kind->create(props);
    if (!node) {
        error(doc, path, "could not create the " + kindName);
        return nullptr;
    }
    // Holds a reference for the rest of this call, during which binders, resolvers and listeners
    // run.
    RefPtr<Node> keep(node);
    // Only the first node built for a document sets this. It must happen before apply and
    // assignMember, which may already need the root as receiver.
    if (!doc.root) doc.root = node;

    if (kindApplies) {
        layout::KindContext ctx{*this, doc, props, parentSize, path};
        kind->apply(node, ctx);
    }
    // "size" is left out only if the kind was really applied. A nested layout or a node of the
    // wrong class therefore takes its size from this object.
    applyCommon(node, props, parentSize, kind->sizedByKind && kindApplies);
    assignMember(props, doc, node);

    if (const Json::Value* children = props.raw("children")) {
        if (!children->isArray()) {
            error(doc, path, "'children' must be an array");
        } else if (!kind->takesChildren) {
            error(doc, path, "a " + kindName + " has no children");
        } else {
            auto* scroll = dynamic_cast<ScrollView*>(node);
            // Read after the properties are applied, so the children's percentages use the final
            // size. In a scroll view they refer to the container, not to the visible area.
            Size inner = scroll ? scroll->getContainer()->getContentSize() : node->getContentSize();
            for (Json::ArrayIndex i = 0; i < children->size(); ++i) {
                std::string childPath = path + "/" + std::to_string(i);
                // A child that fails is left out and its siblings are still built. addChild comes
                // after the child's subtree is complete, so the child has no parent yet while its
                // own children are built.
                if (Node* child = build((*children)[i], doc, inner, childPath)) node->addChild(child);
            }
        }
    }
    if (auto* listener = dynamic_cast<NodeLoadedListener*>(node)) listener->onNodeLoaded(node);
    return node;
}

}  // namespace eng
