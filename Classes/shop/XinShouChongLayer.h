#pragma once
// The first-purchase reward (claimable once after the first real-money purchase) and the newbie
// gift (once per profile).
#include <functional>

#include "engine/layout/LayoutReader.h"
#include "shop/ModalLayer.h"

namespace eng {
class ControlButton;
}

class XinShouChongLayer : public ModalLayer,
                          public eng::MemberBinder,
                          public eng::SelectorResolver,
                          public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "BubbleXinShouChong";
    static constexpr int kTag = 20;
    static constexpr int kCoins = 1000, kDiamonds = 10;
    static XinShouChongLayer* create();
    static XinShouChongLayer* createShouChongLayer();
    void setEnterLayer(int tag) { m_enterLayer = tag; }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void onBack() override { close(); }

    // Credits the reward once: the first-purchase flag is cleared in the same commit.
    void lingquBtnCall();
    void queRenCallback();
    bool showsClaim() const;

private:
    void close();
    int m_enterLayer = -1;
    bool m_done = false;
    eng::ControlButton* m_queRenBtn = nullptr;
    eng::ControlButton* m_lingquBtn = nullptr;
    eng::Node* m_mainNode = nullptr;
    eng::Node* m_zi1 = nullptr;
    eng::Node* m_zi2 = nullptr;
};

class XinshouLibao : public ModalLayer {
public:
    static constexpr int kTag = 23;
    static XinshouLibao* create();
    void setEnterLayer(int tag) { m_enterLayer = tag; }
    // Runs once the gift has been claimed and the screen has gone.
    void setCallBack(std::function<void()> callback) { m_callback = std::move(callback); }
    void queRenCallBack();
    // Credits the gift once and leaves.
    void lingquOKCallBack();
    void onEnter() override;

private:
    bool init() override;
    int m_enterLayer = -1;
    bool m_claimed = false;
    eng::ControlButton* m_claimBtn = nullptr;
    std::function<void()> m_callback;
};
