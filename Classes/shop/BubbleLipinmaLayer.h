#pragma once
// Gift codes: the code screen sends a typed code to the game server; the reward screen lists the
// goods of a successful redemption and credits them once.
#include <string>
#include <vector>

#include "engine/layout/LayoutReader.h"
#include "engine/ui/TextField.h"
#include "shop/ModalLayer.h"

namespace eng {
class ControlButton;
class Touch;
}  // namespace eng

struct LiPinData {
    int propId = 0;
    int num = 0;
};

// Goods the game can credit from a gift code: goods ids 1..19, 51 coins, 52 diamonds.
bool isCreditableGift(const LiPinData& d);
// The label of an entry: its name followed by "x%d".
std::string giftLabel(const LiPinData& d);
// The entries of a reply's "props" array; malformed elements are skipped (logged).
std::vector<LiPinData> parseGiftReply(const std::string& replyText);

class BubbleLipinmaLayer : public ModalLayer,
                           public eng::MemberBinder,
                           public eng::SelectorResolver,
                           public eng::NodeLoadedListener,
                           public eng::TextFieldDelegate {
public:
    static constexpr const char* kClassName = "BubbleLipinmaLayer";
    static constexpr int kTag = 25;
    static constexpr std::size_t kMaxCodeLength = 32;
    static BubbleLipinmaLayer* create();
    static BubbleLipinmaLayer* createBubbleLipinmaLayer();
    ~BubbleLipinmaLayer() override;
    void setEnterLayer(int tag) { m_enterLayer = tag; }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onBack() override { backBtnCall(); }
    bool onTextFieldDetachWithIME(eng::TextField* sender) override;

    void duihuanBtnCall();
    void backBtnCall();
    void getLiPinMaInfo(eng::Ref*);
    eng::TextField* codeField() const { return m_codeField; }

    eng::TextField* m_codeField = nullptr;
    bool m_typing = false;
    std::vector<LiPinData> m_rewards;
    int m_enterLayer = -1;

private:
    void lower();
    eng::Node* m_duihuanSp = nullptr;
    eng::ControlButton* m_duihuanBtn = nullptr;
    eng::Vec2 m_touchStart;
};

class BubbleLiPinMaOK : public ModalLayer,
                        public eng::MemberBinder,
                        public eng::SelectorResolver {
public:
    static constexpr const char* kClassName = "BubbleLiPinOK";
    static constexpr int kTag = 29;
    static BubbleLiPinMaOK* create();
    static BubbleLiPinMaOK* createBubbleLiPinMaOK();
    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void getLiPinMaInfo(const std::vector<LiPinData>& rewards) { m_rewards = rewards; }

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onEnter() override;
    void onBack() override { okBtnCall(); }
    // Shows the entries and credits the creditable ones, once.
    void addLiPinAni();
    void okBtnCall();
    eng::Node* lipinNode() const { return m_lipinNode; }

private:
    std::vector<LiPinData> m_rewards;
    int m_enterLayer = -1;
    bool m_credited = false;
    eng::Node* m_lipinNode = nullptr;
};
