// The node kinds of layout files and their own properties (docs/layout.md).
#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Layer.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/BitmapLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/layout/LayoutBuilder.h"
#include "engine/render/TextureCache.h"
#include "engine/sprite/NineSliceSprite.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

namespace eng::layout {

namespace {

// Length limit passed when reading label texts and button titles; other strings use the reader's
// default.
constexpr std::size_t kMaxText = 1024;
// Limit passed when reading a system-font label's 'dimensions' and a bitmap-font label's 'width'.
constexpr float kMaxLabelBox = 4096;

// Also true for subclasses, and false for a null node. The kind table uses it as its 'accepts'
// test.
template <class T>
bool isA(Node* n) { return dynamic_cast<T*>(n) != nullptr; }

// ----- images ------------------------------------------------------------------------------------

// The frame an image reference names: a sheet frame, else a picture file; a missing picture gives the
// placeholder frame (and an error).
SpriteFrame* imageFrame(const Json::Value& ref, const Props& props, const char* key) {
    std::string name;
    // A plain string leaves both flags false and may match either source; an object form restricts
    // the search to one. The object must have exactly one member, so giving both "frame" and
    // "file" in it is an error.
    bool frameOnly = false, fileOnly = false;
    if (ref.isString()) {
        name = ref.asString();
    } else if (ref.isObject() && ref.size() == 1 && ref.isMember("frame") && ref["frame"].isString()) {
        name = ref["frame"].asString();
        frameOnly = true;
    } else if (ref.isObject() && ref.size() == 1 && ref.isMember("file") && ref["file"].isString()) {
        name = ref["file"].asString();
        fileOnly = true;
    } else {
        props.error(format("'%s' must be an image name, {\"frame\": name} or {\"file\": name}", key));
        // A malformed reference gives null rather than the placeholder, and the callers then leave
        // the node's image as it is.
        return nullptr;
    }
    // Empty and overlong names stop here, before either cache is asked for them.
    if (name.empty() || name.size() > 256) {
        props.error(format("'%s' has a bad image name", key));
        return nullptr;
    }
    // Frames are tried first, so a sheet frame hides a picture file of the same name when the
    // reference is a plain string.
    if (!fileOnly)
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) return frame;
    if (!frameOnly)
        if (Texture2D* texture = TextureCache::getInstance()->addImage(name)) {
            // A standalone picture becomes a frame that covers the whole texture.
            Size s = texture->getContentSize();
            return SpriteFrame::create(texture, Rect(0, 0, s.width, s.height));
        }
    props.error(format("'%s': no sprite frame or picture named \"%s\"", key, name.c_str()));
    // Reached when the lookups allowed by the reference have failed. The result can still be null,
    // which callers must check.
    Sprite* placeholder = Sprite::create(name);
    return placeholder ? placeholder->getDisplayFrame() : nullptr;
}

SpriteFrame* imageFrame(const Props& props, const char* key) {
    // A missing key returns null without an error, so optional images can simply be left out.
    // Kinds that require an image report that themselves.
    const Json::Value* ref = props.raw(key);
    return ref ? imageFrame(*ref, props, key) : nullptr;
}

// Wraps the frame in a new sprite, as menu items take nodes for their images. Null tells the
// caller to keep the image the item has.
Node* spriteImage(const Props& props, const char* key) {
    SpriteFrame* frame = imageFrame(props, key);
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

// ----- plain nodes and layers --------------------------------------------------------------------

void applyNothing(Node*, KindContext&) {}

void applyLayer(Node* node, KindContext& ctx) {
    // The unchecked cast depends on the table pairing this function with isA tests for Layer and
    // ColorLayer. The other apply functions that use static_cast depend on their rows in the same
    // way.
    auto* layer = static_cast<Layer*>(node);
    // A layer without a "size" fills its parent. A given size is not read here, because the table
    // marks layers as not handling "size" themselves.
    if (!ctx.props.has("size")) layer->setContentSize(ctx.parentSize);
    if (auto p = ctx.props.integer("touchPriority", -100000, 100000)) layer->setTouchPriority(*p);
    if (auto t = ctx.props.boolean("touchEnabled")) layer->setTouchEnabled(*t);
}

// ----- sprites -----------------------------------------------------------------------------------

SpriteFrame* frameOrFile(KindContext& ctx) {
    const Props& p = ctx.props;
    // Giving both is reported, but reading goes on and 'frame' wins because it is tried first.
    if (p.has("frame") && p.has("file")) p.error("give 'frame' or 'file', not both");
    if (auto name = p.string("frame")) {
        // The name is wrapped as {"frame": name} so that imageFrame searches the sheets alone.
        // Passed as a plain string, it could also match a picture file.
        Json::Value ref(Json::objectValue);
        ref["frame"] = *name;
        return imageFrame(ref, p, "frame");
    }
    if (auto name = p.string("file")) {
        Json::Value ref(Json::objectValue);
        ref["file"] = *name;
        return imageFrame(ref, p, "file");
    }
    // Neither key is present: the caller keeps the node's current picture, and no error is raised.
    return nullptr;
}

void applySprite(Node* node, KindContext& ctx) {
    auto* sprite = static_cast<Sprite*>(node);
    if (SpriteFrame* frame = frameOrFile(ctx)) sprite->setDisplayFrame(frame);
    if (auto f = ctx.props.boolean("flipX")) sprite->setFlipX(*f);
    if (auto f = ctx.props.boolean("flipY")) sprite->setFlipY(*f);
    // Two unsigned numbers are expected and are passed on as given. For example, [1, 771] is
    // GL_ONE with GL_ONE_MINUS_SRC_ALPHA, the usual pair for premultiplied images.
    if (const Json::Value* b = ctx.props.raw("blend")) {
        if (b->isArray() && b->size() == 2 && (*b)[0].isUInt() && (*b)[1].isUInt())
            sprite->setBlendFunc({(*b)[0].asUInt(), (*b)[1].asUInt()});
        else
            ctx.props.error("'blend' must be [src, dst] GL blend factors");
    }
}

void applyNineSlice(Node* node, KindContext& ctx) {
    auto* s9 = static_cast<NineSliceSprite*>(node);
    // Missing insets become an empty Rect, which is what a new frame is initialised with.
    Rect insets = ctx.props.rect("capInsets").value_or(Rect());
    // With a frame, the insets go in together with it. Without one they are set only if the key is
    // present, so leaving out both keys doesn't reset the insets the node already has.
    if (SpriteFrame* frame = frameOrFile(ctx)) s9->initWithSpriteFrame(frame, insets);
    else if (ctx.props.has("capInsets")) s9->setCapInsets(insets);
    // "preferredSize" wins when both are given. Plain "size" means the same here, which is why the
    // table marks this kind as handling its own size.
    const char* key = ctx.props.has("preferredSize") ? "preferredSize" : "size";
    if (auto s = ctx.props.size(key, ctx.parentSize)) s9->setPreferredSize(*s);
}

// ----- labels ------------------------------------------------------------------------------------

std::optional<TextHAlign> hAlign(const Props& p, const char* key) {
    auto v = p.string(key);
    if (!v) return std::nullopt;
    if (*v == "left") return TextHAlign::Left;
    if (*v == "center") return TextHAlign::Center;
    if (*v == "right") return TextHAlign::Right;
    p.error(format("'%s' must be \"left\", \"center\" or \"right\"", key));
    return std::nullopt;
}

std::optional<TextVAlign> vAlign(const Props& p, const char* key) {
    auto v = p.string(key);
    if (!v) return std::nullopt;
    if (*v == "top") return TextVAlign::Top;
    if (*v == "center") return TextVAlign::Center;
    if (*v == "bottom") return TextVAlign::Bottom;
    p.error(format("'%s' must be \"top\", \"center\" or \"bottom\"", key));
    return std::nullopt;
}

// Read by both createLabelFor and applyLabel, so the class that is made and the properties that
// are applied follow the same default.
std::string labelFont(const Props& p) { return p.string("font").value_or("ttf"); }

// An unknown font name still gives a TextLabel, so that there is a node to work on; applyLabel
// then reports the name.
Node* createLabelFor(const Props& p) {
    std::string font = labelFont(p);
    if (font == "bmfont") return BitmapLabel::create();
    if (font == "atlas") return makeAutoreleased<DigitLabel>();
    return TextLabel::create();
}

// Accepts any of the three label classes, whatever "font" says. Whether the class fits the font is
// checked later, by the dynamic_cast in each branch of applyLabel.
bool acceptsLabel(Node* n) { return isA<TextLabel>(n) || isA<BitmapLabel>(n) || isA<DigitLabel>(n); }

// Each branch first checks the node's class, then collects its values and initialises the label in
// one call. A class that doesn't fit is reported and the label is left untouched.
void applyLabel(Node* node, KindContext& ctx) {
    const Props& p = ctx.props;
    std::string font = labelFont(p);
    std::string text = p.string("text", kMaxText).value_or("");
    if (font == "ttf") {
        auto* label = dynamic_cast<TextLabel*>(node);
        if (!label) return p.error("this class is not a system-font label");
        float size = p.number("fontSize", 256).value_or(24);
        // Too small a size is replaced rather than raised: 0.5 gives an error and a label of size
        // 24, not 1.
        if (size < 1) size = 24, p.error("'fontSize' must be at least 1");
        // Without "dimensions" the box is empty, so the label doesn't wrap and takes the size of
        // its text.
        label->initWithString(text, p.string("fontName").value_or("Helvetica"), size,
                              p.size("dimensions", ctx.parentSize, kMaxLabelBox).value_or(Size()),
                              hAlign(p, "hAlign").value_or(TextHAlign::Left), vAlign(p, "vAlign").value_or(TextVAlign::Top));
    } else if (font == "bmfont") {
        auto* label = dynamic_cast<BitmapLabel*>(node);
        if (!label) return p.error("this class is not a bitmap-font label");
        auto fnt = p.string("fntFile");
        // Reported without returning, so the label is still initialised with its text, width and
        // alignment.
        if (!fnt) p.error("a bitmap-font label needs 'fntFile'");
        float width = p.number("width", kMaxLabelBox).value_or(0);
        // A negative width is treated like a missing one and passed as 0.
        label->initWithString(text, fnt.value_or(""), width < 0 ? 0 : width,
                              hAlign(p, "alignment").value_or(TextHAlign::Left));
    } else if (font == "atlas") {
        auto* label = dynamic_cast<DigitLabel*>(node);
        if (!label) return p.error("this class is not an atlas label");
        auto map = p.string("charMap");
        auto w = p.integer("itemWidth", 1, 1024), h = p.integer("itemHeight", 1, 1024);
        // Without "startChar" the atlas is taken to begin at the digit zero, code 48.
        int start = '0';
        if (const Json::Value* s = p.raw("startChar")) {
            // A one-byte string means that character and a number means its code: "5" gives 53,
            // while 5 gives 5. The cast keeps bytes above 127 from turning negative. A non-ASCII
            // character takes several UTF-8 bytes, so it must be given as a number.
            if (s->isString() && s->asString().size() == 1) start = (unsigned char)s->asString()[0];
            else if (auto code = p.integer("startChar", 0, 0x10FFFF)) start = *code;
        }
        // The three values are checked together before the label is touched, so one missing key
        // leaves it uninitialised instead of half set up.
        if (!map || !w || !h) return p.error("an atlas label needs 'charMap', 'itemWidth' and 'itemHeight'");
        label->initWithString(text, *map, *w, *h, start);
    } else {
        p.error("'font' must be \"ttf\", \"bmfont\" or \"atlas\"");
    }
}

// ----- menus -------------------------------------------------------------------------------------

void applyMenu(Node* node, KindContext& ctx) {
    auto* menu = static_cast<Menu*>(node);
    menu->setPosition(0, 0);  // layouts place menus like any node
    if (auto e = ctx.props.boolean("enabled")) menu->setEnabled(*e);
    if (auto p = ctx.props.integer("touchPriority", -100000, 100000)) menu->setTouchPriority(*p);
}

// Shared last step of the image, label and toggle items, run after their own content is set.
void applyItemCommon(MenuItem* item, KindContext& ctx) {
    if (auto e = ctx.props.boolean("enabled")) item->setEnabled(*e);
    // The builder looks the name up on the object that "selectorOf" chooses. Without a
    // "menuSelector" the item's callback is left alone.
    if (auto sel = ctx.props.string("menuSelector"))
        item->setCallback(ctx.builder.resolveMenuSelector(ctx.props, ctx.doc, *sel));
}

// Serves both menuItemImage and menuItemSprite, whose rows in the table both test for
// MenuItemSprite.
void applyItemImage(Node* node, KindContext& ctx) {
    auto* item = static_cast<MenuItemSprite*>(node);
    // The missing image is reported, yet the other states and the callback are still applied.
    if (!ctx.props.has("normal")) ctx.props.error("an image item needs a 'normal' image");
    if (Node* n = spriteImage(ctx.props, "normal")) item->setNormalImage(n);
    if (Node* s = spriteImage(ctx.props, "selected")) item->setSelectedImage(s);
    if (Node* d = spriteImage(ctx.props, "disabled")) item->setDisabledImage(d);
    applyItemCommon(item, ctx);
}

void applyItemLabel(Node* node, KindContext& ctx) {
    auto* item = static_cast<MenuItemLabel*>(node);
    if (const Json::Value* label = ctx.props.raw("label")) {
        // The label is a full node object built in the same document, so it can be of any kind.
        // The extended path lets errors inside it point at their place in the file.
        Node* built = ctx.builder.build(*label, ctx.doc, ctx.parentSize, ctx.path + "/label");
        // build reports its own failures, so a null needs no second message here.
        if (built) item->setLabel(built);
    } else {
        ctx.props.error("a label item needs a 'label'");
    }
    applyItemCommon(item, ctx);
}

void applyItemToggle(Node* node, KindContext& ctx) {
    auto* toggle = static_cast<MenuItemToggle*>(node);
    const Json::Value* items = ctx.props.raw("items");
    if (!items || !items->isArray() || items->empty()) {
        ctx.props.error("a toggle needs a non-empty 'items' array");
    } else {
        for (Json::ArrayIndex i = 0; i < items->size(); ++i) {
            // The index goes into the path, so an error in the third entry is reported under
            // "/items/2".
            std::string path = ctx.path + "/items/" + std::to_string(i);
            Node* built = ctx.builder.build((*items)[i], ctx.doc, ctx.parentSize, path);
            // The cast gives null both for a failed build and for a node of the wrong class. The
            // next branch reports the second case alone, because build has already reported the
            // first. Either way the entry is skipped and the loop continues.
            if (auto* item = dynamic_cast<MenuItem*>(built)) toggle->addSubItem(item);
            else if (built) ctx.props.error("toggle items must be menu items");
        }
    }
    // Must follow the loop, because the range check counts the items actually added. If one of
    // three entries failed to build, an index of 2 on a new toggle is already past the end.
    if (auto i = ctx.props.integer("selectedIndex", 0, 1000)) {
        if (unsigned(*i) >= toggle->getSubItems().size()) ctx.props.error("'selectedIndex' is past the last item");
        toggle->setSelectedIndex(unsigned(*i));
    }
    applyItemCommon(toggle, ctx);
}

// ----- control buttons ---------------------------------------------------------------------------

std::optional<ControlEvent> eventNamed(const std::string& n) {
    static const std::pair<const char*, ControlEvent> names[] = {
        {"touchDown", ControlEvent::TouchDown},           {"touchDragInside", ControlEvent::TouchDragInside},
        {"touchDragOutside", ControlEvent::TouchDragOutside}, {"touchDragEnter", ControlEvent::TouchDragEnter},
        {"touchDragExit", ControlEvent::TouchDragExit},   {"touchUpInside", ControlEvent::TouchUpInside},
        {"touchUpOutside", ControlEvent::TouchUpOutside}, {"touchCancel", ControlEvent::TouchCancel},
        {"valueChanged", ControlEvent::ValueChanged}};
    for (auto& [name, e] : names)
        if (n == name) return e;
    return std::nullopt;
}

ControlEvent controlEvents(const Props& p) {
    const Json::Value* v = p.raw("controlEvents");
    // Most buttons react to a tap that ends inside them, so a missing list means TouchUpInside
    // without an error.
    if (!v) return ControlEvent::TouchUpInside;
    // Events are flags joined with |, so ["touchDown", "touchCancel"] registers one handler for
    // both. An unknown name is reported and skipped while the others still count.
    ControlEvent events = ControlEvent::None;
    if (v->isArray())
        for (const Json::Value& e : *v) {
            auto ev = e.isString() ? eventNamed(e.asString()) : std::nullopt;
            if (ev) events = events | *ev;
            else p.error("unknown control event in 'controlEvents'");
        }
    else
        p.error("'controlEvents' must be an array of event names");
    // An empty list, or one with no known name, falls back to the same default as a missing list,
    // so a handler is never registered for no event.
    return events == ControlEvent::None ? ControlEvent::TouchUpInside : events;
}

void applyControlButton(Node* node, KindContext& ctx) {
    auto* button = static_cast<ControlButton*>(node);
    const Props& p = ctx.props;
    // One set of insets serves the three background images, so they need matching borders.
    Rect insets = p.rect("capInsets").value_or(Rect());
    // A state whose key is missing, or whose image gives no frame, keeps the background the button
    // already has.
    auto background = [&](const char* key, ControlState state) {
        if (SpriteFrame* frame = imageFrame(p, key))
            button->setBackgroundForState(NineSliceSprite::createWithSpriteFrame(frame, insets), state);
    };
    background("background", ControlState::Normal);
    background("backgroundHighlighted", ControlState::Highlighted);
    background("backgroundDisabled", ControlState::Disabled);
    if (auto title = p.string("title", kMaxText)) {
        Node* label = nullptr;
        // "titleBitmapFont" decides the label's class; when it is present, "titleFont" and
        // "titleSize" are not read.
        if (auto fnt = p.string("titleBitmapFont")) label = BitmapLabel::create(*title, *fnt);
        else
            label = TextLabel::create(*title, p.string("titleFont").value_or("Helvetica"),
                                     std::max(1.f, p.number("titleSize", 256).value_or(24)));
        button->setTitleLabel(label);
    }
    // Sets the normal state's colour only; the layout has no keys for the other states' colours.
    if (auto c = p.color("titleColor")) button->setTitleColorForState(*c, ControlState::Normal);
    // The same rule as for nine-slice sprites: "preferredSize" first, else "size", which this kind
    // handles itself.
    const char* sizeKey = p.has("preferredSize") ? "preferredSize" : "size";
    if (auto s = p.size(sizeKey, ctx.parentSize)) button->setPreferredSize(*s);
    if (auto z = p.boolean("zoomOnTouchDown")) button->setZoomOnTouchDown(*z);
    if (auto e = p.boolean("enabled")) button->setEnabled(*e);
    if (auto pr = p.integer("touchPriority", -100000, 100000)) button->setTouchPriority(*pr);
    if (auto sel = p.string("controlSelector")) {
        // A handler is added only when the selector resolves to a callback. "controlEvents" is
        // read inside this branch, so mistakes in it are reported only then.
        if (ControlCallback cb = ctx.builder.resolveControlSelector(p, ctx.doc, *sel))
            button->addHandler(std::move(cb), controlEvents(p), nullptr);
    }
}

// ----- scroll views ------------------------------------------------------------------------------

void applyScrollView(Node* node, KindContext& ctx) {
    auto* view = static_cast<ScrollView*>(node);
    const Props& p = ctx.props;
    // "size" stands in for "viewSize", the visible window. It is not the size of the scrolled
    // content, which has its own key.
    const char* key = p.has("viewSize") ? "viewSize" : "size";
    // Must be set before "contentLayout" is read, because the nested file gets the view size as
    // its parent size and its relative values depend on it.
    if (auto s = p.size(key, ctx.parentSize)) view->setViewSize(*s);
    if (auto s = p.size("contentSize", ctx.parentSize)) view->setContentSize(*s);
    if (auto d = p.string("direction")) {
        if (*d == "horizontal") view->setDirection(ScrollDirection::Horizontal);
        else if (*d == "vertical") view->setDirection(ScrollDirection::Vertical);
        else if (*d == "both") view->setDirection(ScrollDirection::Both);
        else p.error("'direction' must be \"horizontal\", \"vertical\" or \"both\"");
    }
    if (auto b = p.boolean("bounces")) view->setBounceable(*b);
    if (auto pr = p.integer("touchPriority", -100000, 100000)) view->setTouchPriority(*pr);
    if (auto file = p.string("contentLayout")) {
        // Goes through the same builder, so the nested file shares the owner and the nesting stack
        // that guards against cycles. A file that can't be read gives null and leaves the view
        // without that content.
        if (Node* content = ctx.builder.readFile(*file, view->getViewSize())) {
            view->addChild(content);
            // The scrolled area follows the loaded root's size unless the layout states one. A
            // "contentSize" given above is therefore not overwritten.
            if (!p.has("contentSize")) view->setContentSize(content->getContentSize());
        }
    }
}

const std::vector<KindSpec>& kinds() {
    // Each row follows KindSpec's field order: name, create, accepts, apply, keys, sizedByKind,
    // takesChildren. A property read by an apply function should also be listed in its row's keys.
    // The lambdas must not capture anything, since they are stored as plain function pointers. The
    // "layout" row has no create function because its node comes from another file.
    static const std::vector<KindSpec> table = {
        {"node", [](const Props&) { return Node::create(); }, [](Node*) { return true; }, applyNothing, {}, false, true},
        {"layer", [](const Props&) { return static_cast<Node*>(Layer::create()); }, isA<Layer>, applyLayer,
         {"touchEnabled", "touchPriority"}, false, true},
        {"colorLayer", [](const Props&) { return static_cast<Node*>(ColorLayer::create(Color4B(255, 255, 255, 255))); },
         isA<ColorLayer>, applyLayer, {"touchEnabled", "touchPriority"}, false, true},
        {"sprite", [](const Props&) { return static_cast<Node*>(Sprite::create()); }, isA<Sprite>, applySprite,
         {"frame", "file", "flipX", "flipY", "blend"}, false, true},
        {"nineSliceSprite", [](const Props&) { return static_cast<Node*>(makeAutoreleased<NineSliceSprite>()); }, isA<NineSliceSprite>,
         applyNineSlice, {"frame", "file", "capInsets", "preferredSize"}, true, true},
        {"label", createLabelFor, acceptsLabel, applyLabel,
         {"font", "text", "fontName", "fontSize", "dimensions", "hAlign", "vAlign", "fntFile", "width", "alignment",
          "charMap", "itemWidth", "itemHeight", "startChar"},
         false, true},
        {"menu", [](const Props&) { return static_cast<Node*>(Menu::create()); }, isA<Menu>, applyMenu, {"enabled", "touchPriority"},
         false, true},
        {"menuItemImage", [](const Props&) { return static_cast<Node*>(MenuItemImage::create("")); }, isA<MenuItemSprite>,
         applyItemImage, {"normal", "selected", "disabled", "enabled", "menuSelector"}, false, true},
        {"menuItemSprite", [](const Props&) { return static_cast<Node*>(MenuItemSprite::create(nullptr)); }, isA<MenuItemSprite>,
         applyItemImage, {"normal", "selected", "disabled", "enabled", "menuSelector"}, false, true},
        {"menuItemLabel", [](const Props&) { return static_cast<Node*>(MenuItemLabel::create(nullptr)); }, isA<MenuItemLabel>,
         applyItemLabel, {"label", "enabled", "menuSelector"}, false, true},
        {"menuItemToggle", [](const Props&) { return static_cast<Node*>(MenuItemToggle::create({})); }, isA<MenuItemToggle>,
         applyItemToggle, {"items", "selectedIndex", "enabled", "menuSelector"}, false, true},
        {"controlButton", [](const Props&) { return static_cast<Node*>(ControlButton::create()); }, isA<ControlButton>,
         applyControlButton,
         {"background", "backgroundHighlighted", "backgroundDisabled", "capInsets", "preferredSize", "title",
          "titleFont", "titleSize", "titleColor", "titleBitmapFont", "zoomOnTouchDown", "enabled", "touchPriority",
          "controlSelector", "controlEvents"},
         true, true},
        {"scrollView", [](const Props&) { return static_cast<Node*>(ScrollView::create(Size())); }, isA<ScrollView>,
         applyScrollView, {"viewSize", "contentSize", "direction", "bounces", "touchPriority", "contentLayout"}, true,
         true},
        {"layout", nullptr, [](Node*) { return true; }, applyNothing, {"file"}, false, false},
    };
    return table;
}

}  // namespace

const KindSpec* findKind(const std::string& name) {
    // A linear search with an exact, case-sensitive match. The returned pointer stays valid
    // because the table is static and const, so callers may keep it but must not delete it.
    for (const KindSpec& k : kinds())
        if (name == k.name) return &k;
    return nullptr;
}

}  // namespace eng::layout
