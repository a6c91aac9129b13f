/*
 * Follows one finger over a group of items and activates the one it is lifted from. tracking_ says
 * that a touch is claimed, and selected_ is the item now under the finger; it can be null while
 * tracking goes on. Every move searches the items again, so sliding from one to another moves the
 * selection.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"

namespace eng {

Menu* Menu::create() { return createWithItems({}); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return autoreleaseInitialized(new Menu(), [&](Menu* menu) {
        if (!menu->init()) return false;
        for (MenuItem* item : items)
            if (item) menu->addChild(item);
        return true;
    });
}

bool Menu::init() {
    Layer::init();
    touchPriority_ = kMenuTouchPriority;
    touchEnabled_ = true;
    swallows_ = true;
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // selected_ is a plain pointer, so it must be cleared before the child can go away. Tracking
    // stops too, and the rest of the touch is ignored.
    if (child == selected_) {
        selected_ = nullptr;
        tracking_ = false;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, true);
}

void Menu::onExit() {
    // Undoes the item's selected look, which would otherwise still show when the menu returns.
    setSelected(nullptr);
    tracking_ = false;
    Layer::onExit();
}

MenuItem* Menu::itemAt(Vec2 world) const {
    const auto& children = getChildren();
    // Topmost first: later children draw over earlier ones.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Disabled and hidden items are passed over, so an enabled item beneath one can take the
        // touch.
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

void Menu::setSelected(MenuItem* item) {
    // Stops repeated moves over the same item from calling selected() again.
    if (item == selected_) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked.
    if (tracking_ || !acceptsTouches(this, enabled_)) return false;
    MenuItem* item = itemAt(touch->getLocation());
    if (!item || !isPointInsideClippingAncestors(this, touch->getLocation())) return false;
    tracking_ = true;
    setSelected(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (tracking_) setSelected(itemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    RefPtr<Menu> keepAlive(this);
    // Only the item the finger still rests on fires.
    MenuItem* item = itemAt(touch->getLocation());
    // Decided before setSelected(nullptr) clears selected_. The item must also be the one selected
    // at the last move, so lifting over a different item fires neither.
    bool fire = item && item == selected_ && acceptsTouches(this, enabled_) &&
                isPointInsideClippingAncestors(this, touch->getLocation());
    // The selected look ends before the callback runs, as the callback may remove the item.
    setSelected(nullptr);
    if (fire) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    tracking_ = false;
    setSelected(nullptr);
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Two items 40 high with
    // padding 5 give 85, so their centres land at 22.5 and -22.5. Positions are centres, which
    // relies on the items' middle anchor.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    // Runs left to right: widths 60 and 100 with padding 5 total 165, so x starts at -82.5 and the
    // centres are -52.5 and 32.5.
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace eng
