#pragma once
// Menu items: tappable nodes a Menu selects on touch-down and activates on touch-up inside.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace eng {

using MenuCallback = std::function<void(Ref* sender)>;

// `menuSelector(this, &MyLayer::startCall)` binds a member function as a menu callback.
template <class T>
MenuCallback menuSelector(T* target, void (T::*method)(Ref*)) {
    return [target, method](Ref* sender) { (target->*method)(sender); };
}

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = {});
    bool init() override;

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    bool hasCallback() const { return bool(callback_); }
    // Runs the callback (when enabled). The item stays alive while its callback removes it.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // True when the world point lies inside the item's content rectangle.
    bool containsWorldPoint(Vec2 world) const;

protected:
    MenuCallback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item shown by images: the normal one, or the selected / disabled one when given and in that state.
// The images are any nodes (sprites, usually); the item takes the normal image's size.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  MenuCallback callback = {});
    bool initWithImages(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setColor(Color3B c) override;
    void setOpacity(uint8_t o) override;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// An item of sprites made from pictures: sprite-frame names when a loaded sheet has them, else
// picture files. Empty names leave that state without an image.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected = "",
                                 const std::string& disabled = "", MenuCallback callback = {});
    static MenuItemImage* create(const std::string& normal, const std::string& selected, MenuCallback callback) {
        return create(normal, selected, "", std::move(callback));
    }
    // A sprite of the frame with that name, or of the picture file; null for "".
    static Node* imageNamed(const std::string& name);
};

// An item showing a label (any node); it zooms while selected and greys out while disabled.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = {});
    bool initWithLabel(Node* label, MenuCallback callback);
    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    void setDisabledColor(Color3B c) { disabledColor_ = c; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    Node* label_ = nullptr;
    Color3B labelColor_;
    Color3B disabledColor_{126, 126, 126};
    float originalScale_ = 1;
};

// Cycles through its sub-items: each activation selects the next one, then runs the callback, so the
// callback reads the new getSelectedIndex().
class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, MenuCallback callback = {});
    bool initWithItems(const std::vector<MenuItem*>& items, MenuCallback callback);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return items_; }
    // Out-of-range indices are ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void show(unsigned index);
    std::vector<RefPtr<MenuItem>> items_;
    unsigned index_ = 0;
};

}  // namespace eng
