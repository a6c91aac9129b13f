#pragma once
// A dialog layer that takes every touch below its own buttons' priority while it is shown and
// hands the back key to onBack().
#include "engine/core/Layer.h"

class ModalLayer : public eng::Layer {
public:
    // priority: the swallowing priority (buttons of the dialog use lower values to come first).
    void makeModal(int priority);
    bool onTouchBegan(eng::Touch*) override { return isVisibleInTree(); }
    void keyBackClicked() override { if (isVisibleInTree()) onBack(); }
    virtual void onBack() {}
};
