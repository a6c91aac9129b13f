// Layout reading and the scrolling widgets: a screen's layout must load well within the battle's
// 50 ms budget, and scrolling a long table must stay cheap per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/layout/LayoutReader.h"
#include "engine/ui/TableView.h"

namespace {

// Times two UI costs: building a node tree from layout text, and moving the content offset of a
// 1000-row table. The layout half generates its JSON in memory, so no file access is measured, and
// passes the reader a binder that accepts each member and answers each selector with an empty
// callback. The table half feeds blank cells from a data source and shifts the offset once per
// iteration. Both silence the log before timing starts.
class Binder : public eng::Ref, public eng::MemberBinder, public eng::SelectorResolver {
public:
    bool onAssignMember(eng::Ref*, const std::string&, eng::Node*) override { return true; }
    eng::ControlCallback onResolveControlSelector(eng::Ref*, const std::string&) override {
        return [](eng::Ref*, eng::ControlEvent) {};
    }
};

// A screen of `groups` panels, each with a few nodes, a colour layer and a control button.
std::string screenLayout(int groups) {
    std::string children;
    for (int i = 0; i < groups; ++i) {
        // The comma goes before each panel except the first, because JSON allows no trailing
        // comma.
        if (i) children += ",";
        children += R"({"kind": "node", "member": "panel)" + std::to_string(i) +
                    R"(", "position": ["50%", )" + std::to_string(i * 10) +
                    R"(], "size": [200, 80], "children": [
            {"kind": "colorLayer", "color": [10, 20, 30], "size": ["100%", "100%"]},
            {"kind": "sprite", "size": [40, 40], "position": [20, 40], "color": [200, 0, 0]},
            {"kind": "node", "tag": 5, "z": 2},
            {"kind": "controlButton", "preferredSize": [60, 30], "position": [150, 40], "controlSelector": "go"}]})";
    }
    return R"({"format": 1, "root": {"kind": "layer", "children": [)" + children + "]}}";
}

void quiet() {
    // The static's initialiser runs once per process, however many benchmarks call this.
    static bool done = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        return true;
    }();
    (void)done;
}

void BM_ReadLayout(benchmark::State& state) {
    quiet();
    std::string text = screenLayout(int(state.range(0)));
    Binder binder;
    for (auto _ : state) {
        eng::LayoutReader reader;
        eng::Node* root = reader.readNodeGraphFromString(text, &binder);
        benchmark::DoNotOptimize(root);
        // Draining inside the timed loop keeps autoreleased objects from piling up across
        // iterations, so its cost is part of the result.
        eng::AutoreleasePool::instance().drain();
    }
    // Each group is a panel with four children, plus one root layer: 10 groups give 51 nodes.
    state.counters["nodes"] = double(state.range(0) * 5 + 1);
}
BENCHMARK(BM_ReadLayout)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

class Rows : public eng::TableViewDataSource {
public:
    eng::Size cellSizeForTable(eng::TableView*) override { return {520, 80}; }
    unsigned numberOfCellsInTableView(eng::TableView*) override { return 1000; }
    eng::TableViewCell* tableCellAtIndex(eng::TableView* t, unsigned) override {
        // A null answer means there is no cell to reuse, so a new one is made; the row index is
        // ignored because cells carry no content.
        eng::TableViewCell* c = t->dequeueCell();
        return c ? c : eng::TableViewCell::create();
    }
};

void BM_ScrollTable(benchmark::State& state) {
    quiet();
    Rows rows;
    // The table is given a pointer to rows, which is declared first and so is destroyed after it.
    eng::RefPtr<eng::TableView> table(eng::TableView::create(&rows, {520, 800}));
    table->reloadData();
    float y = table->minContainerOffset().y;
    for (auto _ : state) {
        y += 7;  // a finger's move per frame
        // Past offset 0 the scroll jumps back to the minimum, so any number of iterations stays in
        // range.
        if (y > 0) y = table->minContainerOffset().y;
        table->setContentOffset({0, y});
    }
    eng::AutoreleasePool::instance().drain();
}
BENCHMARK(BM_ScrollTable);

}  // namespace
