#pragma once
// The leaderboards of the two open modes (endless distance, counter-attack kills): the player's best
// is uploaded, then the list of the best players comes back with the player's own rank.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/TableView.h"

namespace eng {
class ControlButton;
class MenuItem;
class Sprite;
}  // namespace eng

class BubbleRankScene : public eng::Layer,
                        public eng::MemberBinder,
                        public eng::SelectorResolver,
                        public eng::NodeLoadedListener,
                        public eng::TableViewDataSource {
public:
    static constexpr const char* kClassName = "BubbleRankScene";
    static constexpr int kEndless = 12, kCounter = 11;
    static constexpr int kPlaceholderRows = 10;
    static constexpr int kTablePriority = -130;

    struct Entry {
        std::string name;
        int64_t score = 0;
        int head = 1;
    };
    // The rows of a rank reply in display order (the reverse of the server's arrays); rows whose
    // name, score or head has the wrong type are skipped, and the arrays' shortest length counts.
    static std::vector<Entry> readEntries(const std::string& replyBody, int* myNum);
    // "1234567" -> "1,234,567".
    static std::string parseString(const std::string& digits);

    static BubbleRankScene* create();
    static BubbleRankScene* createBubbleRankLayer();
    ~BubbleRankScene() override;

    bool onAssignMember(eng::Ref* target, const std::string& name, eng::Node* node) override;
    eng::MenuCallback onResolveMenuSelector(eng::Ref* target, const std::string& name) override;
    eng::ControlCallback onResolveControlSelector(eng::Ref* target, const std::string& name) override;
    void onNodeLoaded(eng::Node* node) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch*) override { return true; }
    void keyBackClicked() override;

    eng::Size cellSizeForTable(eng::TableView*) override { return {520, 80}; }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView*) override;

    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void modelCall(eng::Ref* sender);
    void reveiveMessage(eng::Ref* = nullptr);
    void backBtnCall(eng::Ref*, eng::ControlEvent);

    int getBoard() const { return m_board; }
    const std::vector<Entry>& entries() const { return m_entries; }
    std::string ownRankText() const;
    eng::TableView* getTable() const { return m_table; }

    eng::Node* nameNode = nullptr;
    eng::Node* listNode = nullptr;
    eng::ControlButton* backBtn = nullptr;
    eng::Node* back = nullptr;
    eng::Node* mainNode = nullptr;
    eng::MenuItem* model1 = nullptr;
    eng::MenuItem* model2 = nullptr;
    eng::Node* wujinSp = nullptr;
    eng::Node* fanjiSp = nullptr;

private:
    void buildOwnRow();
    eng::Node* ownLabel(int tag) const;

    int m_enterLayer = 0;
    int m_board = kEndless;
    std::vector<Entry> m_entries;
    int m_count = 0;
    int m_rankSeqAtSwitch = 0;
    eng::TableView* m_table = nullptr;
};
