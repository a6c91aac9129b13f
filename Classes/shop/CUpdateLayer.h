/*
 * The upgrade menu is a modal layer that is also its own layout binder, handler resolver and load
 * listener, so one object receives the loader's callbacks in turn. Set the enter tag before the
 * player can leave, because going back uses it to show the previous layer.
 */
#pragma once
// The upgrade menu: leads to the cat, cannon and car screens; teaches itself the first time.
#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"
#include "shop/ModalLayer.h"

class CUpdateLayer : public ModalLayer,
                     public eng::MemberBinder,
                     public eng::SelectorResolver,
                     public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "UpdateLayer";
    static constexpr int kTag = 21;
    static CUpdateLayer* create();
    static CUpdateLayer* createUpdateLayer();
    void setEnterTag(int tag) { m_enterTag = tag; }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void onUpCallback(int tag);
    void onBackCallback();
    void onBack() override;
    // Skip button of the lesson's step (1..3).
    void skipTeach(int step);
    int teachStep() const { return m_teachStep; }

private:
    void setButtonsEnabled(bool on);
    void showTeachStep(int step);

    int m_enterTag = -1;
    // 0 means no lesson is running; 1 to 3 is the step on screen.
    int m_teachStep = 0;
    std::vector<eng::Node*> m_buttons;
    eng::Node* m_catBig = nullptr;
    eng::Node* m_paoBig = nullptr;
    eng::Node* m_carBig = nullptr;
};
