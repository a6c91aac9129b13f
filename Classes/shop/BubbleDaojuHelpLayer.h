#pragma once
// The item help: seven goods with a picture and a text each, opened by the shop's help button.
#include <string>

#include "engine/ui/TableView.h"
#include "shop/ModalLayer.h"

class BubbleDaojuHelpLayer : public ModalLayer, public eng::TableViewDataSource, public eng::TableViewDelegate {
public:
    static constexpr int kRows = 7;
    static BubbleDaojuHelpLayer* create();
    void onEnter() override;
    void onBack() override { backBtnCall(); }
    void backBtnCall();

    // Fills m_iconName and m_helpText for row index (0 lowest).
    void getAllDaojuHelp(int index);
    eng::Size cellSizeForTable(eng::TableView*) override;
    eng::Size tableCellSizeForIndex(eng::TableView*, unsigned) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(eng::TableView*) override { return kRows; }

    eng::TableView* table() const { return m_table; }
    std::string m_iconName, m_helpText;

private:
    bool init() override;
    eng::Size m_winSize, m_cellSize;
    eng::TableView* m_table = nullptr;
    bool m_closing = false;
};
