/*
 * Runs the upgrade menu and its three-step first-time lesson. The layout loader binds the buttons
 * and handlers, then onNodeLoaded decides from the profile whether the lesson runs, and onEnter
 * draws its first step. While m_teachStep is above 0 the menu's upgrade buttons do nothing;
 * skipTeach moves from step to step and finally stores the lesson as done. After that a button's
 * tag picks which screen joins the running scene.
 */
#include "shop/CUpdateLayer.h"

#include "common/zhezhaoLayer.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/CCarUpdateLayer.h"
#include "shop/CMyCatLayer.h"
#include "shop/CPaotaiUpdate.h"
#include "shop/ShopUi.h"

namespace {
// The step is added to both bases, so step 2 owns mask 212 and skip button 602, and skipTeach can
// remove exactly that pair.
constexpr int kMaskTag = 210, kSkipTag = 600;  // + step
constexpr int kMaskKinds[] = {14, 201, 202};
}  // namespace

CUpdateLayer* CUpdateLayer::create() {
    auto* l = new CUpdateLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

CUpdateLayer* CUpdateLayer::createUpdateLayer() {
    auto* menu = shopui::loadScreen<CUpdateLayer>(kClassName, "update.ccbi", "the upgrade menu");
    return menu;
}

bool CUpdateLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    static const char* const kButtons[] = {"catUpBtn", "paoUpBtn", "carUpBtn", "catUpBtn_big", "paoUpBtn_big", "carUpBtn_big",
                                           "backBtn"};
    for (const char* b : kButtons) {
        if (name != b) continue;
        // The big buttons go into this list too, so setButtonsEnabled covers them; their separate
        // pointers only tell the lesson where to point.
        m_buttons.push_back(node);
        if (name == "catUpBtn_big") m_catBig = node;
        if (name == "paoUpBtn_big") m_paoBig = node;
        if (name == "carUpBtn_big") m_carBig = node;
        return true;
    }
    return false;
}

eng::ControlCallback CUpdateLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "onUpCallback")
        return [this](eng::Ref* sender, eng::ControlEvent) {
            if (auto* n = dynamic_cast<eng::Node*>(sender)) onUpCallback(n->getTag());
        };
    if (name == "onBackCallback") return [this](eng::Ref*, eng::ControlEvent) { onBackCallback(); };
    return {};
}

void CUpdateLayer::onNodeLoaded(eng::Node*) {
    // Only the step is recorded here; onEnter draws it, once the layer is in the scene.
    if (!UserInfo::shardUserInfo()->getUpdateTeach()) {
        setButtonsEnabled(false);
        m_teachStep = 1;
    }
}

void CUpdateLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-127);
    // The tag check keeps a second onEnter from stacking another mask for the same step.
    if (m_teachStep > 0 && !getChildByTag(kMaskTag + m_teachStep)) showTeachStep(m_teachStep);
}

void CUpdateLayer::setButtonsEnabled(bool on) {
    for (eng::Node* n : m_buttons)
        if (auto* c = dynamic_cast<eng::Control*>(n)) c->setEnabled(on);
}

void CUpdateLayer::showTeachStep(int step) {
    eng::Node* target = step == 1 ? m_catBig : step == 2 ? m_paoBig : m_carBig;
    // The fixed point stands in when the layout did not bind the step's big button.
    const eng::Vec2 at = target ? target->getWorldPosition() : eng::Vec2{320, 480};
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* skip = shopui::button("tiaoguo.png", {129, 55}, -128, [this, step] { skipTeach(step); }, "loginUI.plist");
    skip->setPosition({win.width - 100, 50});
    addChild(skip, 2, kSkipTag + step);
    if (zhezhaoLayer* mask = zhezhaoLayer::createZheZhaoLayer(at, 1.0f, kMaskKinds[step - 1], false, false)) {
        mask->letThrough(skip);
        addChild(mask, 1, kMaskTag + step);
    }
}

void CUpdateLayer::skipTeach(int step) {
    // A tap from a button whose step has already passed is ignored, so one step cannot advance the
    // lesson twice.
    if (step != m_teachStep) return;
    removeChildByTag(kMaskTag + step);
    removeChildByTag(kSkipTag + step);
    if (step < 3) {
        m_teachStep = step + 1;
        showTeachStep(m_teachStep);
        return;
    }
    m_teachStep = 0;
    setButtonsEnabled(true);
    // Stored only after step 3, so a lesson left halfway starts again at step 1 on the next load.
    UserInfo::shardUserInfo()->setUpdateTeach(true);
}

void CUpdateLayer::onUpCallback(int tag) {
    if (m_teachStep > 0) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    shopui::playEffect("button.mp3");
    if (tag == 101) {
        if (CMyCatLayer* cat = CMyCatLayer::createCatLayer(false)) {
            cat->setEnterLayer(kTag);
            scene->addChild(cat, 0, CMyCatLayer::kTag);
            // The cat screen gets this menu's tag as its enter layer and the menu is hidden, which
            // also makes onBack ignore the back key meanwhile.
            setVisible(false);
        }
    } else if (tag == 102) {
        if (CPaotaiUpdate* pao = CPaotaiUpdate::createPaotaiLayer()) scene->addChild(pao, 0, CPaotaiUpdate::kTag);
    } else if (tag == 103) {
        if (CCarUpdateLayer* car = CCarUpdateLayer::createCarLayer()) scene->addChild(car, 0, CCarUpdateLayer::kTag);
    }
}

void CUpdateLayer::onBackCallback() {
    shopui::playEffect("button.mp3");
    shopui::showEnterLayer(m_enterTag);
    removeFromParent();
}

void CUpdateLayer::onBack() {
    if (!isVisible() || UserInfo::shardUserInfo()->m_libaoPopOpen) return;
    onBackCallback();
}
