/*
 * Implements the entries of a menu: a plain item with a callback, and variants showing images, a
 * label or a rotating set of sub-items. Menu drives them all through the same calls: selected()
 * and unselected() as the finger comes and goes, then activate() when it lifts. Variants override
 * these to change their look, and rely on the base class for the state and the callback. The
 * content size of an item is also its touch area, so each variant takes it from what it shows.
 */
#include "engine/ui/MenuItem.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace eng {

// ----- MenuItem ----------------------------------------------------------------------------------

MenuItem* MenuItem::create(MenuCallback callback) {
    return autoreleaseInitialized(new MenuItem(), [&](MenuItem* item) {
        item->callback_ = std::move(callback);
        return item->init();
    });
}

bool MenuItem::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Keeps the item alive if the callback removes it from its menu.
    RefPtr<MenuItem> keepAlive(this);
    MenuCallback callback = callback_;  // the callback may replace itself
    callback(this);
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    // The point is brought into the item's own space first, which is why the rectangle starts at
    // 0,0 whatever the anchor.
    Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

// ----- MenuItemSprite ----------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    return autoreleaseInitialized(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithImages(normal, selected, disabled, std::move(callback));
    });
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    MenuItem::init();
    callback_ = std::move(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to one of the three image members, so assigning it updates the item
// itself. A null image empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Setting the same image again must stop here, or the node would be removed just before being
    // added back.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Only the normal image sets the size, so the touch area stays the same while other images
    // show. Clearing it keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

// Shows one image at most. A state without its own image falls back to the normal one, and a
// disabled item never shows the selected image: disabled while held and lacking a disabled image,
// it shows the normal one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImagesVisibility() reads the state it changes. The
    // same order holds in unselected() and setEnabled().
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setColor(Color3B c) {
    MenuItem::setColor(c);
    // Hidden images are coloured as well, so the tint survives a change of state.
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setColor(c);
}

void MenuItemSprite::setOpacity(uint8_t o) {
    MenuItem::setOpacity(o);
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setOpacity(o);
}

// ----- MenuItemImage -----------------------------------------------------------------------------

Node* MenuItemImage::imageNamed(const std::string& name) {
    // No name means no image, which leaves that slot empty and lets the normal image stand in.
    if (name.empty()) return nullptr;
    // A cached frame wins over a file of the same name, so a sheet has to be loaded before the
    // item is created for its frames to be found.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(name);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    return autoreleaseInitialized(new MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithImages(imageNamed(normal), imageNamed(selected), imageNamed(disabled), std::move(callback));
    });
}

// ----- MenuItemLabel -----------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    return autoreleaseInitialized(new MenuItemLabel(),
                                  [&](MenuItemLabel* item) { return item->initWithLabel(label, std::move(callback)); });
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
    MenuItem::init();
    callback_ = std::move(callback);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label_) removeChild(label_, true);
    label_ = label;
    // Without a label the item keeps its previous size.
    if (!label_) return;
    label_->setAnchorPoint({0, 0});
    label_->setPosition(0, 0);
    // Remembered so that setEnabled(true) can bring back the label's own colour after the disabled
    // one.
    labelColor_ = label_->getColor();
    addChild(label_);
    setContentSize(label_->getContentSize());
}

// Zooms about the centre: the anchor is the middle of the item.
void MenuItemLabel::selected() {
    if (!enabled_) return;
    // Saved only on the first of several calls and before the base marks the item selected, so the
    // zoom does not compound: 1 goes to 1.2, not 1.44.
    if (!selected_) originalScale_ = getScaleX();
    MenuItem::selected();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    // An item that was not selected has no zoom to undo; going on would overwrite its scale with
    // an outdated one.
    if (!selected_) return;
    MenuItem::unselected();
    setScale(originalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Compares with the old state, so it must run before the base call changes it. Repeating the
    // same state leaves the colour alone.
    if (enabled_ != enabled && label_) label_->setColor(enabled ? labelColor_ : disabledColor_);
    MenuItem::setEnabled(enabled);
}

// ----- MenuItemToggle ----------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, MenuCallback callback) {
    return autoreleaseInitialized(new MenuItemToggle(),
                                  [&](MenuItemToggle* item) { return item->initWithItems(items, std::move(callback)); });
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback) {
    MenuItem::init();
    callback_ = std::move(callback);
    for (MenuItem* item : items) addSubItem(item);
    return true;
}

// Null items are skipped. The first real one is shown at once, which gives the toggle its size.
void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.emplace_back(item);
    if (items_.size() == 1) show(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return index_ < items_.size() ? items_[index_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // An index out of range or already current is ignored. The callback does not run from here,
    // only from activate().
    if (index < items_.size() && index != index_) show(index);
}

// Only the selected sub-item is a child; the toggle takes its size.
void MenuItemToggle::show(unsigned index) {
    // On the first show the old item is the new one and not yet a child, hence the parent test. It
    // is removed without cleanup because its turn comes round again; items_ still holds it.
    if (MenuItem* old = getSelectedItem(); old && old->getParent() == this) removeChild(old, false);
    index_ = index;
    MenuItem* item = items_[index_].get();
    Size s = item->getContentSize();
    setContentSize(s);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(s.width / 2, s.height / 2);
    addChild(item);
}

void MenuItemToggle::activate() {
    // Checked here as well as in the base, which would refuse only after the index had moved.
    if (!enabled_) return;
    RefPtr<MenuItem> keepAlive(this);
    // Moves on before the callback, so the callback sees the new choice. With three items, index 2
    // wraps to (2 + 1) % 3 = 0. The empty test avoids a modulo by zero; a toggle with no items
    // still runs its callback.
    if (!items_.empty()) setSelectedIndex((index_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Menu looks only at its direct children, so the toggle receives the calls and passes them to
    // the sub-item on show. Menu unselects before it activates, so the old sub-item loses its
    // highlight before the index moves.
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Covers the sub-items not on show, so the next one to appear has the right state.
    for (auto& item : items_) item->setEnabled(enabled);
}

}  // namespace eng
