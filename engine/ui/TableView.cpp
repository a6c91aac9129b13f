/*
 * Keeps cells only for the stretch of a list that the view covers, and recycles the rest.
 * reloadData asks the data source for sizes and turns them into running offsets, on which all
 * index and position lookups depend; until it is called, no cells appear. After that, each scroll
 * reaches updateCells through onScrolled, which moves cells between the used_ map and the freed_
 * queue. Touches pass through the scroll view first, and touched_ remembers the highlighted cell
 * until a drag, a release, a cancel or recycling clears it.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace eng {

TableViewCell* TableViewCell::create() { return autoreleaseInitialized(new TableViewCell()); }

bool TableViewCell::init() {
    setAnchorPoint({0, 0});
    return true;
}

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize, Node* container) {
    return autoreleaseInitialized(new TableView(), [&](TableView* t) {
        if (!t->initWithViewSize(viewSize, container)) return false;
        t->dataSource_ = dataSource;
        return true;
    });
}

bool TableView::initWithViewSize(Size viewSize, Node* container) {
    ScrollView::initWithViewSize(viewSize, container);
    direction_ = ScrollDirection::Vertical;
    return true;
}

void TableView::setDelegate(TableViewDelegate* d) {
    tableDelegate_ = d;
    ScrollView::setDelegate(d);
}

void TableView::setVerticalFillOrder(TableViewFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    if (!offsets_.empty()) reloadData();
}

// Builds running sums: sizes 40, 60 and 50 give offsets 0, 40, 100, 150. An empty list still gets
// the single 0, which tells it apart from a table not yet loaded.
void TableView::computeOffsets() {
    unsigned n = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    offsets_.assign(1, 0.f);
    offsets_.reserve(n + 1);
    for (unsigned i = 0; i < n; ++i) {
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        // Negative sizes count as 0 to keep the offsets in ascending order, as the binary search
        // in indexAtDistance needs.
        offsets_.push_back(offsets_.back() + std::max(0.f, vertical() ? s.height : s.width));
    }
    float length = totalLength();
    container_->setContentSize(vertical() ? Size(viewSize_.width, length) : Size(length, viewSize_.height));
}

void TableView::reloadData() {
    for (auto& [idx, cell] : used_) {
        // The delegate is told first, while the cell still has its index and its parent.
        if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell.get());
        container_->removeChild(cell.get(), true);
        cell->reset();
        freed_.push_back(cell);
    }
    used_.clear();
    touched_ = nullptr;
    // Sets the container's size, so it has to come before minContainerOffset is read below.
    computeOffsets();
    stopDeceleration();
    stopAnimatedContentOffset();
    // Show the start of the list: the top for vertical tables, the left end for horizontal ones.
    setContentOffset(vertical() ? Vec2(0, minContainerOffset().y) : Vec2(0, 0));
    updateCells();
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    // This reference holds the cell while pop_back drops the queue's own.
    RefPtr<TableViewCell> cell = freed_.back();
    freed_.pop_back();
    // The caller keeps it only through tableCellAtIndex's return; hand it over autoreleased.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto it = used_.find(idx);
    return it == used_.end() ? nullptr : it->second.get();
}

Vec2 TableView::offsetFromIndex(unsigned idx) const {
    if (idx >= getNumberOfCells()) return {};
    if (!vertical()) return {offsets_[idx], 0};
    if (fillOrder_ == TableViewFillOrder::BottomUp) return {0, offsets_[idx]};
    // Top-down, the lower edge is the cell's end measured from the top: with offsets 0, 40, 100,
    // 150, cell 1 sits at 150 - 100 = 50.
    return {0, totalLength() - offsets_[idx + 1]};
}

float TableView::startDistance(Vec2 p) const {
    if (!vertical()) return p.x;
    return fillOrder_ == TableViewFillOrder::BottomUp ? p.y : totalLength() - p.y;
}

unsigned TableView::indexAtDistance(float s) const {
    unsigned n = getNumberOfCells();
    if (n == 0) return TableViewCell::kNoIndex;
    // Finds the first offset beyond s and steps back one. With offsets 0, 40, 100, 150, a distance
    // of 40 gives cell 1, so a boundary belongs to the later cell; 150 would give 3 and is clamped
    // to 2.
    auto it = std::upper_bound(offsets_.begin(), offsets_.end(), s);
    long idx = long(it - offsets_.begin()) - 1;
    return unsigned(std::clamp(idx, 0L, long(n) - 1));
}

unsigned TableView::indexAtWorldPoint(Vec2 world) const {
    Vec2 p = container_->convertToNodeSpace(world);
    float s = startDistance(p);
    // Points past either end are rejected here, because indexAtDistance would clamp them to the
    // first or last cell.
    if (getNumberOfCells() == 0 || s < 0 || s >= totalLength()) return TableViewCell::kNoIndex;
    return indexAtDistance(s);
}

void TableView::recycle(unsigned idx) {
    auto it = used_.find(idx);
    if (it == used_.end()) return;
    // Keeps the cell alive once the map entry is erased.
    RefPtr<TableViewCell> cell = it->second;
    used_.erase(it);
    if (cell.get() == touched_) touched_ = nullptr;
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell.get());
    container_->removeChild(cell.get(), true);
    cell->reset();
    freed_.push_back(cell);
}

void TableView::showCell(unsigned idx) {
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    // An index without a cell stays out of used_, so the next updateCells asks for it again.
    if (!cell) return;
    cell->setIdx(idx);
    cell->setAnchorPoint({0, 0});
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != container_) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        container_->addChild(cell);
    }
    used_[idx] = RefPtr<TableViewCell>(cell);
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (idx >= getNumberOfCells() || !dataSource_) return;
    // Recycling first lets the data source dequeue this same cell and refill it. Offsets are not
    // recomputed, so a changed size needs reloadData.
    recycle(idx);
    showCell(idx);
}

void TableView::updateCells() {
    unsigned n = getNumberOfCells();
    if (n == 0 || !dataSource_) return;
    // The view's extent in container space, as start distances.
    Vec2 a = -getContentOffset();
    Vec2 b = a + Vec2(viewSize_.width / container_->getScaleX(), viewSize_.height / container_->getScaleY());
    // Top-down distances run against y, so the two corners may come in either order. With a view
    // of 300, a length of 1000 and offset -700, they give 300 and 0.
    float s0 = std::min(startDistance(a), startDistance(b));
    float s1 = std::max(startDistance(a), startDistance(b));
    if (s1 <= 0 || s0 >= totalLength()) {
        while (!used_.empty()) recycle(used_.begin()->first);
        return;
    }
    unsigned first = indexAtDistance(std::max(0.f, s0));
    unsigned last = indexAtDistance(s1);
    // Exact boundary: a cell that merely touches the view's end is not shown.
    if (last > first && offsets_[last] >= s1) --last;

    // Indices are collected first because recycle erases from the map being walked. Recycling
    // before showing also lets the new cells reuse the old ones.
    std::vector<unsigned> gone;
    for (auto& [idx, cell] : used_)
        if (idx < first || idx > last) gone.push_back(idx);
    for (unsigned idx : gone) recycle(idx);
    for (unsigned idx = first; idx <= last; ++idx)
        if (!used_.count(idx)) showCell(idx);
}

void TableView::onScrolled() {
    if (!offsets_.empty()) updateCells();
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    unsigned idx = indexAtWorldPoint(touch->getLocation());
    touched_ = idx == TableViewCell::kNoIndex ? nullptr : cellAtIndex(idx);
    if (touched_ && tableDelegate_) tableDelegate_->tableCellHighlight(this, touched_);
    return true;
}

void TableView::unhighlight() {
    if (touched_ && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touched_);
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    // The base call sets touchMoved_ without scrolling on the move that crosses the threshold, so
    // the highlight ends before the drag shifts any cell.
    if (touched_ && touchMoved_) {
        unhighlight();
        touched_ = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch) {
    TableViewCell* cell = touched_;
    touched_ = nullptr;
    // Read before the base call below, which clears dragging_.
    bool tap = dragging_ && !touchMoved_ && cell;
    // Sideways travel does not count as a drag in a vertical table, so the finger may have left
    // the view or slipped to a neighbouring cell.
    bool over = tap && getViewRect().containsPoint(touch->getLocation()) &&
                indexAtWorldPoint(touch->getLocation()) == cell->getIdx();
    // The delegate calls below may release the table.
    RefPtr<TableView> keepAlive(this);
    if (cell && tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell);
    ScrollView::onTouchEnded(touch);
    if (over && tableDelegate_) tableDelegate_->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(Touch* touch) {
    unhighlight();
    touched_ = nullptr;
    ScrollView::onTouchCancelled(touch);
}

}  // namespace eng
