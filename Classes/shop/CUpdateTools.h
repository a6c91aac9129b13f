#pragma once
// Coin and diamond display helpers and the auto-hiding message pad, shared by the upgrade screens,
// the result screens and the lottery; the text pad they use; the success card of an unlock.
#include <string>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"

namespace eng {
class NineSliceSprite;
class TextLabel;
class BitmapLabel;
}  // namespace eng

class CUpdateTools {
public:
    static constexpr int kTagMessage = 2520;
    static constexpr int kTagHeader = 7;
    virtual ~CUpdateTools() = default;

    // Rewrites the header bar's coin label with the profile's coins. Debits go through UserInfo
    // (relative, checked); this only shows the result, so a credit that landed meanwhile stays.
    void updateMoneyDisplay(float coins = -1);
    // Rewrites the header bar's diamond label with the profile's diamonds.
    void updateZuanDisplay(float diamonds = -1);
    // At most one message on `layer` at a time; it hides itself after its show.
    static void createMessageBox(eng::Node* layer, const std::string& text);
};

class CIntroducePad : public eng::Node {
public:
    static CIntroducePad* createWithText(const std::string& text, bool autoHide, float width, float height);
    void setText(const std::string& text);
    void setMyAnch(eng::Vec2 anchor);
    void onEnter() override;
    const std::string& getText() const;

private:
    bool m_autoHide = false;
    eng::NineSliceSprite* m_bg = nullptr;
    eng::TextLabel* m_label = nullptr;
};

class CUpdateOK : public eng::Layer, public eng::MemberBinder, public eng::NodeLoadedListener {
public:
    static constexpr const char* kClassName = "CUpdateOK";
    static CUpdateOK* create();
    static CUpdateOK* createUpdateOKLayer(const std::string& description, const std::string& title);

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;

    eng::Node* m_backNode = nullptr;
    eng::BitmapLabel* m_desLabel = nullptr;
    eng::BitmapLabel* m_titleLabel = nullptr;
    std::string m_description, m_title;
};
