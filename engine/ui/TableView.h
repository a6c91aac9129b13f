#pragma once
// A scroll view of cells supplied by a data source. Only the cells in view exist; cells scrolled out
// are queued for reuse (dequeueCell). Vertical tables fill bottom-up by default (index 0 lowest) or
// top-down; horizontal ones left to right. A touch that ends without dragging over a cell tells the
// delegate.
#include <map>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    bool init() override;
    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    // Called when the cell is queued for reuse.
    virtual void reset() { idx_ = kNoIndex; }
    static constexpr unsigned kNoIndex = ~0u;

private:
    unsigned idx_ = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    // Per-row sizes; the uniform size by default.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) { return cellSizeForTable(table); }
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

enum class TableViewFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
public:
    static TableView* create(TableViewDataSource* dataSource, Size viewSize, Node* container = nullptr);
    bool initWithViewSize(Size viewSize, Node* container);

    void setDataSource(TableViewDataSource* d) { dataSource_ = d; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* d);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(TableViewFillOrder order);
    TableViewFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for everything and shows the start of the list.
    void reloadData();
    // A queued cell to refill, or null (make a new one).
    TableViewCell* dequeueCell();
    // The live cell of the index, or null when it is not in view.
    TableViewCell* cellAtIndex(unsigned idx) const;
    void updateCellAtIndex(unsigned idx);
    unsigned getNumberOfCells() const { return unsigned(offsets_.empty() ? 0 : offsets_.size() - 1); }
    // The cell's lower-left corner in the container.
    Vec2 offsetFromIndex(unsigned idx) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void onScrolled() override;

private:
    bool vertical() const { return direction_ != ScrollDirection::Horizontal; }
    float totalLength() const { return offsets_.empty() ? 0 : offsets_.back(); }
    // Distance of a container point from the start edge of the list.
    float startDistance(Vec2 containerPoint) const;
    // Index whose extent holds the distance, clamped to the list.
    unsigned indexAtDistance(float s) const;
    // Index under a world point, or kNoIndex.
    unsigned indexAtWorldPoint(Vec2 world) const;
    void computeOffsets();
    void updateCells();
    void recycle(unsigned idx);
    void showCell(unsigned idx);
    void unhighlight();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    TableViewFillOrder fillOrder_ = TableViewFillOrder::BottomUp;
    std::vector<float> offsets_;  // offsets_[i] = start of cell i along the list, offsets_[n] = length
    std::map<unsigned, RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> freed_;
    TableViewCell* touched_ = nullptr;
};

}  // namespace eng
