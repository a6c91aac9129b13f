#pragma once
// The battle's item-bar offer: a panel selling the item bar once for 20 diamonds. Its callback gets
// the pressed button (tag 1 close, tag 2 buy); each button reacts once.
#include <functional>

#include "engine/core/Layer.h"

class ItemBarOffer : public eng::Layer {
public:
    static constexpr int kTag = 1000057;
    static constexpr int kPrice = 20;
    static constexpr int kClose = 1, kBuy = 2;
    static ItemBarOffer* createTarget();
    void setCallbackFunc(std::function<void(eng::Node* button)> callback) { m_callback = std::move(callback); }
    void closeBtnCallback();
    void buyBtnCallback();
    eng::Node* button(int tag) const;

private:
    bool init() override;
    // Leaves downwards and then reports `button` (or reports at once with leave = false).
    void finish(int tag, bool leave);
    bool m_done = false;
    eng::Node* m_panel = nullptr;
    std::function<void(eng::Node*)> m_callback;
};
