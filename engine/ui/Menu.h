#pragma once
// A layer of menu items. It claims a touch that begins over an enabled, visible item (while the menu
// is enabled and it and every ancestor are visible), shows that item selected while the finger is over
// it, and activates it when the touch ends over it. It swallows the touches it claims.
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TouchPriority.h"

namespace eng {

class Menu : public Layer {
public:
    // The menu sits at the window's centre, as menus traditionally do; layouts place it themselves.
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;

    void removeChild(Node* child, bool cleanup = true) override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Lays the items out in a row or column, centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The item currently held under the finger, if any.
    MenuItem* getSelectedItem() const { return selected_; }

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

private:
    MenuItem* itemAt(Vec2 world) const;
    void setSelected(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selected_ = nullptr;
};

}  // namespace eng
