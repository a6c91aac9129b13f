#pragma once
// The about screen: the maker, a rights notice on the channel that needs one, and the support lines.
#include <string>

#include "engine/core/Layer.h"

class BubbleAboutLayer : public eng::Layer {
public:
    static BubbleAboutLayer* create();
    bool init() override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void keyBackClicked() override { close(); }

    // The scene child shown again on closing (-1: none).
    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void close();
    const std::string& getMainText() const { return m_mainText; }

private:
    int m_enterLayer = -1;
    std::string m_mainText;
};
