/*
 * Draws the level editor's screen and turns touches and buttons into calls on the model. The
 * model, the proof, the draft directory and the view settings live in one session that outlasts
 * the layer, so a battle can replace the scene and the editor comes back with its undo history.
 * Changes made on the screen end in refresh, which rebuilds the board from the model, while update
 * polls the running proof each frame. Play and Prove first write the level to a draft directory;
 * Save goes to the assets directory instead. The session's model must exist before a layer is
 * created.
 */
#include "EditorScene.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "EditorModel.h"
#include "LevelFiles.h"
#include "ProofRunner.h"
#include "SidePanel.h"
#include "battle/BattleLaunch.h"
#include "battle/BoardGrid.h"
#include "battle/CellCodes.h"
#include "common/AllBubbles.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/label/TextLabel.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/DrawNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace editor {

namespace {

using eng::Vec2;

// Every cell code a designer can paint, in palette order (0 erases).
const int kPalette[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -6, -7, -8, -9, -10, -11, -12, -14, -15, -16, -17, -18, -19};
// Indexed by the level's model number, so the order must stay 0 key, 1 steps, 2 time, 3 chase, as
// setField has it.
const char* kModelNames[] = {"钥匙", "步数", "时间", "追逐"};

constexpr float kBoardScale = 0.72f;
constexpr int kVisibleRows = 13;
constexpr float kBoardLeft = 6;
constexpr float kPaletteTop = 124;  // centre of the palette's first row
constexpr float kProofBarY = 158;
constexpr float kBoardTopGap = 84;  // the status and title lines above the board
// In the board node's own units, before kBoardScale; grid conversions take this height, while
// window positions need it scaled.
constexpr float kBoardHeight = static_cast<float>(grid::kTopMargin + kVisibleRows * grid::ROW_HEIGHT);

// The board node's origin in a window of height h.
Vec2 boardOrigin(float h) { return {kBoardLeft, h - kBoardTopGap - kBoardHeight * kBoardScale}; }

// What the program keeps while the editor's scene comes and goes (Play replaces it with a battle).
struct Session {
    EditorPaths paths;
    // Null until createEditorScene first fills it.
    std::unique_ptr<EditorModel> model;
    ProofRunner proof;
    std::string draftDir;  // our own directory for the draft that Play and Prove read
    int firstRow = 0;      // top row shown (even, so odd rows keep their shift)
    // The cell code a touch paints; 0 erases.
    int selected = 1;
    // A message for one refresh, which shows it and then clears it.
    std::string status;
    Level proven;  // the level as the running or last proof plays it
};

// Built on first use and kept until the program ends, which is what carries the model and its undo
// history across scenes.
Session& session() {
    static Session s;
    return s;
}

// The draft where Play and Prove find it, whatever the rules say of it.
bool writeDraft(const Level& level) {
    Session& s = session();
    // The directory is made once and reused by later drafts. draftDir is set only after mkdtemp
    // succeeds, so a failure is tried again next time.
    if (s.draftDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bubble-editor-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        s.draftDir = pattern;
    }
    // Play and Prove run whatever is drawn: a draft is never refused, only a save is.
    const std::string path = s.draftDir + "/" + std::to_string(level.number) + ".csv";
    // The second file is written only if the first one was. It holds a header and the row of this
    // one level, nothing of the others.
    return writeFileWhole(path, levels::formationText(level.formation)) &&
           writeFileWhole(s.draftDir + "/zoomModel.csv",
                          "model,level,limit,factors\n" + levels::modelRowText(level.number, level.row) + "\n");
}

// Gives null for an empty cell, so callers must check before placing the result.
eng::Node* cellSprite(int code) {
    if (code == 0) return nullptr;
    // Fuel shows as the counter-attack draws it; everything else as a key level does.
    int placed = (code == -6 || code == -13) ? SKILL_YOULIAO_BOARD : placementCode(code, false, true);
    // Placed values 1 to 6 are used as the bubble's colour with a plain skill; any other value is
    // used as the skill of a TYPE_BULLET bubble.
    if (placed >= 1 && placed <= 6) return AllBubbles::create(static_cast<BubleType>(placed), SKILL_PLAIN);
    return AllBubbles::create(TYPE_BULLET, static_cast<BubbleSkill>(placed));
}

eng::TextLabel* text(const std::string& s, float size, eng::Color3B colour = {235, 235, 245}) {
    auto* l = eng::TextLabel::create(s, "Arial", size);
    l->setColor(colour);
    return l;
}

// Holds only nodes and what was last shown; the level itself is always read from the session, so
// the layer can be dropped and rebuilt at any time without losing edits.
class EditorLayer : public eng::Layer {
public:
    // Init must come before build, which adds children and schedules updates. The autorelease
    // gives up our reference, so the caller has to add the layer to a parent to keep it.
    static EditorLayer* create() {
        auto* l = new EditorLayer();
        l->init();
        l->build();
        l->autorelease();
        return l;
    }

    bool onTouchBegan(eng::Touch* t) override {
        // The panel is asked first, so a tap it takes neither paints nor opens a stroke.
        if (panel_->tapAt(t->getLocation())) return true;
        // Opened before the first cell is painted, so that cell undoes together with the rest of
        // the drag.
        model().beginStroke();
        if (paintAt(t->getLocation())) return true;
        model().endStroke();  // not on the board: no stroke follows
        return false;
    }
    void onTouchMoved(eng::Touch* t) override { paintAt(t->getLocation()); }
    void onTouchEnded(eng::Touch*) override { model().endStroke(); }
    // A cancelled touch must close the stroke too: left in the recorded state, later edits would
    // change the level without storing an undo state.
    void onTouchCancelled(eng::Touch*) override { model().endStroke(); }
    void update(float) override {
        showProof();
        // The status line says "proving" only while the proof runs.
        const bool proving = session().proof.running();
        // True only in the first frame after the proof stops. The proving message was cleared when
        // it was shown, so this refresh puts the save verdict in its place.
        if (wasProving_ && !proving) refresh();
        wasProving_ = proving;
    }
    void onExit() override {
        // Nothing typed is lost when the scene goes, and no field keeps the keyboard.
        panel_->commit();
        eng::Layer::onExit();
    }

private:
    // Dereferences without a check, relying on createEditorScene having set the model before any
    // layer exists.
    EditorModel& model() { return *session().model; }
    float winH() const { return eng::Director::getInstance()->getWinSize().height; }
    float boardHeight() const { return kBoardHeight; }

    // The order matters at the end: refresh uses the board, labels, panel and palette marker, so
    // it runs after all of them are made.
    void build() {
        const float h = winH();
        addChild(eng::ColorLayer::create({28, 30, 44, 255}), -10);
        board_ = eng::Node::create();
        board_->setScale(kBoardScale);
        board_->setPosition(boardOrigin(h));
        addChild(board_);
        status_ = eng::TextLabel::create("", "Arial", 17, {620, 0});
        status_->setColor({255, 220, 120});
        // Anchored at the top left, so that a text wrapped at 620 grows downwards from its
        // position.
        status_->setAnchorPoint({0, 1});
        status_->setPosition(10, h - 10);
        addChild(status_);
        title_ = text("", 24);
        title_->setAnchorPoint({0, 1});
        title_->setPosition(10, h - 52);
        addChild(title_);
        proofBar_ = eng::DrawNode::create();
        addChild(proofBar_);
        // Three lines: each bot's verdict, then the first loss.
        proofText_ = eng::TextLabel::create("", "Arial", 16, {620, 0});
        proofText_->setColor({190, 230, 190});
        proofText_->setAnchorPoint({0, 1});
        proofText_->setPosition(10, 234);
        addChild(proofText_);
        // Runs when the panel hands over typed text. The reason for a refusal goes both to the
        // status line and back to the panel, and the refresh shows the panel the model's values
        // either way.
        panel_ = SidePanel::create([this](Field field, const std::string& typed) {
            const std::string why = model().setField(field, typed);
            if (!why.empty()) session().status = "没有改：" + why;
            refresh();
            return why;
        });
        addChild(panel_);
        buildPalette();
        buildButtons();
        setTouchEnabled(true);
        scheduleUpdate();
        refresh();
    }

    void buildPalette() {
        palette_ = eng::Node::create();
        addChild(palette_);
        const int perRow = 12;
        for (int i = 0; i < static_cast<int>(std::size(kPalette)); ++i) {
            const int code = kPalette[i];
            // Twelve to a row: entry 13, code -8, falls in column 1 of the second row, at x 32 +
            // 50 = 82 and y 124 - 56 = 68. The marker in refresh repeats this formula, so change
            // both together.
            Vec2 at{32.f + (i % perRow) * 50.f, kPaletteTop - (i / perRow) * 56.f};
            eng::Node* look = cellSprite(code);
            // Code 0 has no sprite, so the eraser gets a text label.
            if (!look) look = text("擦", 26, {250, 120, 120});
            look->setScale(code ? 0.7f : 1.f);
            auto* item = eng::MenuItemSprite::create(look, nullptr, nullptr, [this, code](eng::Ref*) {
                session().selected = code;
                refresh();
            });
            item->setPosition(at);
            auto* menu = eng::Menu::create();
            menu->setPosition(0, 0);
            menu->addChild(item);
            palette_->addChild(menu);
        }
        marker_ = eng::DrawNode::create();
        // Below the items, so that the dot shows behind the chosen bubble instead of covering it.
        palette_->addChild(marker_, -1);
    }

    void button(const std::string& caption, Vec2 at, std::function<void()> action) {
        // A button first takes what is being typed, so that it acts on the level as shown.
        auto* item = eng::MenuItemLabel::create(text(caption, 24), [this, action](eng::Ref*) {
            panel_->commit();
            action();
        });
        item->setPosition(at);
        auto* menu = eng::Menu::create();
        // Each button has its own menu at the origin, so the item's position is also its position
        // in the layer.
        menu->setPosition(0, 0);
        menu->addChild(item);
        addChild(menu);
    }

    void buildButtons() {
        const float x = 580, top = winH() - 110;
        int i = 0;
        // Every call moves one place, 52 units, further down, so the order of the lines below is
        // the order on screen.
        auto next = [&] { return Vec2{x, top - 52.f * i++}; };
        button("撤销", next(), [this] { model().undo(); refresh(); });
        button("重做", next(), [this] { model().redo(); refresh(); });
        button("加一行", next(), [this] { model().addRowAtTop(); refresh(); });
        button("删一行", next(), [this] { model().removeRowAtTop(); refresh(); });
        // Scrolls by two rows to keep firstRow even.
        button("上移", next(), [this] { scroll(-2); });
        button("下移", next(), [this] { scroll(2); });
        button("试玩", next(), [this] { play(); });
        button("验证", next(), [this] { prove(); });
        button("保存", next(), [this] { save(); });
    }

    void scroll(int rows) {
        Session& s = session();
        // The furthest start is rows - 13 rounded up to an even number: 20 rows give (20 - 13 + 1)
        // / 2 * 2 = 8, showing rows 8 to 19 and one blank line. Boards of 13 rows or fewer stay at
        // 0.
        s.firstRow = std::clamp(s.firstRow + rows, 0, std::max(0, (model().rows() - kVisibleRows + 1) / 2 * 2));
        refresh();
    }

    // Returns false only outside the board's rectangle. A point inside it that hits no cell still
    // counts as the board, so a stroke may begin in a gap or below the last row.
    bool paintAt(Vec2 world) {
        // Undoes the node's position and scale, so the limits below and the grid work in unscaled
        // units.
        Vec2 local = board_->convertToNodeSpace(world);
        if (local.x < 0 || local.x > 640 || local.y < 0 || local.y > boardHeight()) return false;
        RowCol rc = grid::posToCell(local, boardHeight());
        // The grid knows only the rows on screen; firstRow turns that into a row of the level.
        const int row = rc.row + session().firstRow;
        if (rc.row < 0 || rc.row >= kVisibleRows || row >= model().rows() || rc.col < 0 || rc.col >= grid::kCols) return true;
        // A finger resting on a cell reports it again and again; skipping the equal ones saves
        // rebuilding the board each time.
        if (model().cellAt(row, rc.col) != session().selected) {
            model().paint(row, rc.col, session().selected);
            refresh();
        }
        return true;
    }

    // Rebuilds the whole view from the model and the session. Anything that changes either of them
    // calls this afterwards; it changes nothing in the level itself.
    void refresh() {
        Session& s = session();
        const Level& l = model().level();
        // Removes the old dots and bubbles together, so none is left behind from a cell that has
        // since been erased.
        board_->removeAllChildren();
        auto* grid = eng::DrawNode::create();
        board_->addChild(grid, -1);
        for (int i = 0; i < kVisibleRows; ++i) {
            const int row = s.firstRow + i;
            for (int c = 0; c < grid::kCols; ++c) {
                // Placed by the line on screen, not by the row of the level. The two agree on odd
                // and even because firstRow is even, so shifted rows stay shifted.
                Vec2 at = grid::cellToPos({i, c}, boardHeight());
                if (row >= model().rows()) continue;
                grid->drawDot(at, 27, {1, 1, 1, 0.06f});
                if (eng::Node* b = cellSprite(model().cellAt(row, c))) {
                    b->setPosition(at);
                    board_->addChild(b);
                }
            }
        }
        // The clamp keeps the name lookup inside its four entries, since a level is taken over
        // without its model number being checked.
        title_->setString(eng::format("第 %d 关 · %s · %d 行%s", l.number, kModelNames[std::clamp(l.row.model, 0, 3)],
                                      model().rows(), model().modified() ? " · 未保存" : ""));
        panel_->show(model());
        const auto refused = whySaveRefused(l, s.paths.assetsDir);
        // A waiting message goes before the save verdict, which returns with the next refresh. Of
        // several reasons against saving, only the first is shown.
        if (s.status.empty()) status_->setString(refused.empty() ? "可以保存" : "不能保存：" + refused.front());
        else status_->setString(s.status);
        s.status.clear();
        // The palette's choice.
        marker_->clear();
        for (int i = 0; i < static_cast<int>(std::size(kPalette)); ++i)
            if (kPalette[i] == s.selected) {
                Vec2 at{32.f + (i % 12) * 50.f, kPaletteTop - (i / 12) * 56.f};
                marker_->drawDot(at, 26, {1, 0.85f, 0.3f, 0.8f});
            }
    }

    // Plays the level as drawn, saved or not, by letting the battle find the draft through the
    // file search paths.
    void play() {
        Session& s = session();
        if (!writeDraft(model().level())) {
            s.status = "草稿写不进临时目录";
            refresh();
            return;
        }
        // Remembered before the draft directory is added, so that both a failed start and the way
        // back can restore the exact list.
        savedPaths_ = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->addSearchPath(s.draftDir, true);
        BattleStart start;
        start.level = model().level().number;
        start.formation = model().level().number;
        eng::Scene* battle = createBattleScene(start);
        if (!battle) {
            // The editor stays open here, so the draft directory must not remain among its search
            // paths.
            eng::FileUtils::getInstance()->setSearchPaths(savedPaths_);
            s.status = "这一关开不了战斗";
            refresh();
            return;
        }
        // A way back on top of everything the battle shows.
        const std::vector<std::string> paths = savedPaths_;
        const int level = model().level().number;
        const EditorPaths editorPaths = s.paths;
        // Captures copies and not this, because the layer may be gone by the time the item is
        // tapped in the battle.
        auto* back = eng::MenuItemLabel::create(text("返回编辑器", 26, {255, 230, 120}), [paths, level, editorPaths](eng::Ref*) {
            eng::FileUtils::getInstance()->setSearchPaths(paths);
            // The number equals that of the session's model, so the editor returns with the same
            // model, unsaved edits and undo history included.
            eng::Director::getInstance()->replaceScene(createEditorScene(level, editorPaths));
        });
        back->setPosition(90, winH() - 130);
        auto* menu = eng::Menu::create();
        menu->setPosition(0, 0);
        menu->addChild(back);
        battle->addChild(menu, 10000);
        // The battle takes touches too; the menu's priority is set far from the usual values so
        // that the way back gets its tap.
        eng::setTouchPriorityInTree(menu, -100000);
        eng::Director::getInstance()->replaceScene(battle);
    }

    void prove() {
        Session& s = session();
        if (!writeDraft(model().level())) {
            s.status = "草稿写不进临时目录";
        } else {
            s.proof.start(s.paths.simProgram, s.draftDir, model().level().number, kProofSeeds);
            // A copy, so that later edits can be told from the level the verdict is about.
            s.proven = model().level();
            s.status = "验证中……";
            // No real state has this value, so the next frame rewrites the text even if the counts
            // match those of the last proof.
            lastShownProof_ = -1;
        }
        refresh();
    }

    void showProof() {
        const Session& s = session();
        // One snapshot serves the bar and the text, so both show the same counts.
        const Proof p = s.proof.snapshot();
        proofBar_->clear();
        // Before the first proof there is nothing to show, and leaving here also keeps the
        // division by all away from zero.
        if (p.full.seeds == 0) return;
        const float w = 500;
        const int done = p.full.done + p.human.done, all = p.full.seeds + p.human.seeds;
        proofBar_->drawRect({10, kProofBarY}, {10 + w, kProofBarY + 12}, {1, 1, 1, 0.15f});
        // The filled part is the share of both bots' games: 10 of 40 done gives 500 * 10 / 40 =
        // 125 units.
        proofBar_->drawRect({10, kProofBarY}, {10 + w * done / all, kProofBarY + 12}, {0.4f, 0.85f, 0.45f, 1});
        // The verdict belongs to the level as it was when the proof started.
        const bool stale = !(model().level() == s.proven);
        // Packs the games done and the stale flag into one number: 7 games give 14 while the level
        // is unchanged and 15 once it is edited. The text is then rewritten only when one of them
        // changes, not every frame.
        const int shown = done * 2 + stale;
        if (shown == lastShownProof_) return;
        lastShownProof_ = shown;
        auto line = [](const std::string& who, const ProofResult& r) {
            return eng::format("%s：%d/%d 局，胜 %d 局（%.0f%%），胜局平均 %.1f 星、%.1f 发", who.c_str(), r.done, r.seeds, r.won,
                               r.winRate() * 100, r.meanStars(), r.meanShots());
        };
        std::string text = line("满级机器人", p.full) + "\n" +
                           line(eng::format("玩家机器人（力度 %.1f）", Proof::kHumanStrength), p.human);
        const auto& losses = !p.full.losses.empty() ? p.full.losses : p.human.losses;
        // The reference is bound to one of the two lists without copying, so comparing addresses
        // tells whose loss is shown. The full-strength bot's losses come first if it has any.
        if (!losses.empty()) text += "\n" + std::string(&losses == &p.full.losses ? "满级" : "玩家") + "输的一局：" + losses.front();
        if (stale) text = "（关卡已改动，结果是改动前的）\n" + text;
        proofText_->setString(text);
    }

    void save() {
        Session& s = session();
        const auto refused = saveLevel(model().level(), s.paths.assetsDir);
        if (refused.empty()) {
            // Only a successful save moves the saved state; after a refusal the title goes on
            // showing the level as unsaved.
            model().markSaved();
            s.status = "已保存到 " + s.paths.assetsDir;
        } else {
            s.status = "没有保存：" + refused.front();
        }
        refresh();
    }

    static constexpr int kProofSeeds = 20;
    eng::Node* board_ = nullptr;
    eng::Node* palette_ = nullptr;
    SidePanel* panel_ = nullptr;
    eng::DrawNode* marker_ = nullptr;
    eng::DrawNode* proofBar_ = nullptr;
    eng::TextLabel* status_ = nullptr;
    eng::TextLabel* proofText_ = nullptr;
    eng::TextLabel* title_ = nullptr;
    // The number packed by showProof for the text now on screen; -1 means none yet, as real ones
    // start at 0.
    int lastShownProof_ = -1;
    bool wasProving_ = false;
    std::vector<std::string> savedPaths_;
};

}  // namespace

// The way back from paintAt: the cell's place in board units, scaled and moved to the board's
// origin. shownRow counts from the top line on screen, so it does not include firstRow.
eng::Vec2 editorCellOnScreen(int shownRow, int col, float windowHeight) {
    return boardOrigin(windowHeight) + grid::cellToPos({shownRow, col}, kBoardHeight) * kBoardScale;
}

bool editorProving() { return session().proof.running(); }

eng::Scene* createEditorScene(int level, const EditorPaths& paths) {
    Session& s = session();
    s.paths = paths;
    // The model is kept when the same level is opened again; another number loads afresh and drops
    // the old model with its unsaved edits and undo history.
    if (!s.model || s.model->level().number != level) s.model = std::make_unique<EditorModel>(loadLevel(level));
    eng::Scene* scene = eng::Scene::create();
    // Comes after the model is set, because building the layer already reads it.
    scene->addChild(EditorLayer::create());
    return scene;
}

}  // namespace editor
