/*
 * Shows one of two leaderboards above which the player's own row is laid out, and acts as the data
 * source of its table. Entering the scene subscribes to "GotRanking" and presses the first tab;
 * modelCall then selects the board, notes the current rank sequence and sends the request. When
 * the notification comes, reveiveMessage drops stale replies, turns the reply text into m_entries
 * and reloads the table, which calls back for its rows. While m_entries is empty, placeholder rows
 * are drawn instead.
 */
#include "screens/BubbleRankScene.h"

#include <algorithm>

#include <json/json.h>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/label/DigitLabel.h"
#include "engine/label/TextLabel.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "profile/UserInfo.h"
#include "screens/BubbleWelcome.h"
#include "screens/ScreenKit.h"
#include "screens/ScreenLinks.h"
#include "screens/ScreenTags.h"
#include "screens/WaitingLayer.h"

using namespace eng;

namespace {
constexpr int kWaitingZ = 10;
constexpr Color3B kRowColour{100, 0, 100};
TextLabel* rowLabel(const std::string& text) {
    auto* label = TextLabel::create(text, "Helvetica-Bold", 23);
    label->setColor(kRowColour);
    return label;
}
}  // namespace

std::vector<BubbleRankScene::Entry> BubbleRankScene::readEntries(const std::string& body, int* myNum) {
    Json::Value reply;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The object test must come before the lookups below, because JsonCpp's operator[] by name
    // does not accept an array or a plain value. On this early return myNum is left untouched, so
    // callers set it beforehand.
    if (!reader->parse(body.data(), body.data() + body.size(), &reply, &errors) || !reply.isObject()) return {};
    const Json::Value& names = reply["userName"];
    const Json::Value& scores = reply["scores"];
    const Json::Value& heads = reply["headId"];
    // A missing or non-integer rank becomes -1, which the caller shows as "not ranked". It is
    // written before the array checks, so the rank survives even if the lists are unusable.
    if (myNum) *myNum = reply["myNum"].isInt() ? reply["myNum"].asInt() : -1;
    if (!names.isArray() || !scores.isArray() || !heads.isArray()) return {};
    const Json::ArrayIndex n = std::min({names.size(), scores.size(), heads.size()});
    std::vector<Entry> entries;
    // The index is unsigned, so it is tested before it is lowered: n = 3 visits 2, 1, 0, and n = 0
    // visits nothing.
    for (Json::ArrayIndex i = n; i-- > 0;) {
        if (!names[i].isString() || !scores[i].isIntegral() || !heads[i].isIntegral()) continue;
        Entry e;
        e.name = names[i].asString();
        e.score = scores[i].asInt64();
        // Kept in 64 bits until the range test, so a huge value cannot wrap into 1..10 when
        // narrowed.
        const int64_t head = heads[i].asInt64();
        e.head = head >= 1 && head <= 10 ? int(head) : 2;  // no head (0) shows head 2
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string BubbleRankScene::parseString(const std::string& digits) {
    std::string out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        // A comma follows a digit when the number of characters left is a multiple of three: in
        // "1234567" that is after 1 (six left) and 4 (three left). The minus test keeps "-123"
        // from becoming "-,123".
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0 && digits[i] != '-') out += ',';
    }
    return out;
}

BubbleRankScene* BubbleRankScene::create() {
    auto* layer = new BubbleRankScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

BubbleRankScene* BubbleRankScene::createBubbleRankLayer() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("rank.plist");
    return screens::readScreen<BubbleRankScene>(kClassName, "BubbleRankScene.ccbi");
}

BubbleRankScene::~BubbleRankScene() { NotificationCenter::getInstance()->removeAllObservers(this); }

bool BubbleRankScene::onAssignMember(Ref*, const std::string& name, Node* node) {
    using screens::bindNode;
    if (name == "nameNode") return bindNode(nameNode, node);
    if (name == "listNode") return bindNode(listNode, node);
    if (name == "backBtn") return bindNode(backBtn, node);
    if (name == "back") return bindNode(back, node);
    if (name == "mainNode") return bindNode(mainNode, node);
    if (name == "model1") return bindNode(model1, node);
    if (name == "model2") return bindNode(model2, node);
    if (name == "wujinSp") return bindNode(wujinSp, node);
    if (name == "fanjiSp") return bindNode(fanjiSp, node);
    return false;
}

MenuCallback BubbleRankScene::onResolveMenuSelector(Ref*, const std::string& name) {
    if (name == "modelCall") return menuSelector(this, &BubbleRankScene::modelCall);
    return {};
}

ControlCallback BubbleRankScene::onResolveControlSelector(Ref*, const std::string& name) {
    if (name == "backBtnCall") return controlSelector(this, &BubbleRankScene::backBtnCall);
    return {};
}

void BubbleRankScene::onNodeLoaded(Node*) {
    if (!listNode || !nameNode || !model1 || !model2 || !mainNode || !wujinSp || !fanjiSp || !backBtn) return;
    // modelCall tells the tabs apart by these tags, 1 being the endless board.
    model1->setTag(1);
    model2->setTag(2);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("shezhi.plist");
    m_table = TableView::create(this, listNode->getContentSize());
    m_table->setDirection(ScrollDirection::Vertical);
    // Index 0 lies at the bottom, so the last entry is the top row. The reversed order of
    // readEntries and the rank formula in tableCellAtIndex both depend on this.
    m_table->setVerticalFillOrder(TableViewFillOrder::BottomUp);
    // A lower number is served first: at -130 the table gets its drags before this layer, at -128,
    // swallows them.
    m_table->setTouchPriority(kTablePriority);
    listNode->addChild(m_table, 5);
    buildOwnRow();
    const float k = screens::aspectFactor();
    if (k <= 1) {
        log("图像出屏幕::deg == %f", k);
        mainNode->setScale(k - 0.05f);
    }
    // The dialog pops in past its size and settles slightly below it: a factor of 0.9 goes to 1.1
    // and then 0.85, while 1 or more goes to 1.2 and then 0.95.
    const float fit = std::min(k, 1.f);
    mainNode->setScale(0.3f);
    mainNode->runAction(Sequence::create(ScaleTo::create(0.17f, fit + 0.2f), ScaleTo::create(0.13f, fit - 0.05f)));
    backBtn->setPreferredSize({90, 90});
    setKeypadEnabled(true);
    setTouchPriority(-128);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // No entries have arrived yet, so this first load draws the placeholder rows.
    m_table->reloadData();
}

void BubbleRankScene::buildOwnRow() {
    UserInfo* user = UserInfo::shardUserInfo();
    Sprite* head = screens::spriteFromSheet(screens::headIconFrame(user->getUserIconId()), "shezhi.plist");
    head->setPosition(20, 17);
    head->setScale(0.6f);
    nameNode->addChild(head, 1, 101);
    struct Text {
        int tag;
        std::string text;
        int from;
        Vec2 offset;
        bool visible;
    };
    // Each label is placed relative to the child whose tag is in its third field, so that child
    // must come earlier in the list. Labels 105 and 107 land on the same spot, as do 106 and 108;
    // modelCall shows one pair at a time.
    const Text texts[] = {
        {102, user->getUserName(), 101, {120, -15}, true}, {103, "我的排名:", 102, {120, 15}, true},
        {104, "未上榜", 103, {100, 0}, true},              {105, "逃亡距离:", 103, {0, -30}, false},
        {106, "0M", 104, {0, -30}, false},                 {107, "杀死僵尸数:", 103, {0, -30}, false},
        {108, "0", 104, {0, -30}, false},
    };
    for (const Text& t : texts) {
        TextLabel* label = rowLabel(t.text);
        label->setPosition(nameNode->getChildByTag(t.from)->getPosition() + t.offset);
        label->setVisible(t.visible);
        nameNode->addChild(label, 1, t.tag);
    }
}

Node* BubbleRankScene::ownLabel(int tag) const { return nameNode ? nameNode->getChildByTag(tag) : nullptr; }

std::string BubbleRankScene::ownRankText() const {
    auto* label = dynamic_cast<TextLabel*>(ownLabel(104));
    return label ? label->getString() : "";
}

void BubbleRankScene::onEnter() {
    Layer::onEnter();
    // Subscribed before modelCall sends the first request, so its reply cannot be missed.
    NotificationCenter::getInstance()->addObserver(this, &BubbleRankScene::reveiveMessage, "GotRanking");
    modelCall(model1);
}

void BubbleRankScene::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

void BubbleRankScene::modelCall(Ref* sender) {
    const bool endless = static_cast<Node*>(sender)->getTag() == 1;
    UserInfo* user = UserInfo::shardUserInfo();
    // The chosen tab is disabled and the other enabled, so the board on show cannot be requested
    // again by tapping its own tab.
    model1->setEnabled(!endless);
    model2->setEnabled(endless);
    m_board = endless ? kEndless : kCounter;
    user->m_playModel = m_board;  // the upload and the rank request read their board from it
    // Taken before the request is sent. If the sequence is 4 here, a notification that still finds
    // 4 is ignored and one that finds 5 is accepted.
    m_rankSeqAtSwitch = user->getRankSeq();
    addChild(WaitingLayer::create(), kWaitingZ);
    front_links::sendToServer(2);
    wujinSp->setVisible(endless);
    fanjiSp->setVisible(!endless);
    for (int tag : {105, 106}) ownLabel(tag)->setVisible(endless);
    for (int tag : {107, 108}) ownLabel(tag)->setVisible(!endless);
    // Both bests are refreshed on each switch, though one of the two labels is hidden.
    screens::setLabelText(ownLabel(106), format("%dM", int(user->getMaxDis())));
    screens::setLabelText(ownLabel(108), format("%d", user->getMaxZoomNum()));
}

void BubbleRankScene::reveiveMessage(Ref*) {
    // A reply to a request sent before the last tab press belongs to the other board.
    if (UserInfo::shardUserInfo()->getRankSeq() <= m_rankSeqAtSwitch) return;
    log("收到排名信息。。。");
    // Must start at -1, since readEntries does not write it when the reply cannot be parsed.
    int myNum = -1;
    // The old rows are replaced even by a bad reply, which leaves the list empty and brings back
    // the placeholders.
    m_entries = readEntries(UserInfo::shardUserInfo()->m_serverReply, &myNum);
    m_count = int(m_entries.size());
    screens::setLabelText(ownLabel(104), myNum == -1 ? std::string("为入榜") : format("%d", myNum));
    log("收到%d条数据", m_count);
    m_table->reloadData();
}

unsigned BubbleRankScene::numberOfCellsInTableView(TableView*) {
    return m_entries.empty() ? kPlaceholderRows : unsigned(m_entries.size());
}

TableViewCell* BubbleRankScene::tableCellAtIndex(TableView* table, unsigned idx) {
    // Scrolled-out cells are reused with their old contents, so all children are removed before
    // the row is rebuilt; otherwise a kill row could keep the metre sign of a distance row.
    TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = TableViewCell::create();
    cell->removeAllChildren();
    const bool placeholder = m_entries.empty();
    const int n = int(numberOfCellsInTableView(table));
    // With 10 rows, index 9 at the top is rank 1 and index 0 is rank 10. Placeholders have rank 0.
    const int rank = placeholder ? 0 : n - int(idx);
    const Entry e = placeholder ? Entry{"XXX", 0, 1} : m_entries[idx];

    Sprite* bg = screens::spriteFromSheet("lanmukuang.png", "rank.plist");
    bg->setAnchorPoint({0, 0});
    cell->addChild(bg, 0, 100);
    Sprite* medal = screens::spriteFromSheet(rank >= 1 && rank <= 3 ? format("0%d.png", rank) : "mingci.png", "rank.plist");
    medal->setPosition(35, 35);
    cell->addChild(medal, 1, 101);
    // Ranks 1 to 3 have their number in the medal picture, the others share a blank one and need
    // digits. Placeholders are named separately because their rank 0 would fail the first test.
    if (rank > 3 || placeholder) {
        auto* number = DigitLabel::create(format("%d", rank), "shuzi_01.png", 29, 31, '0');
        number->setAnchorPoint({0.5f, 0.5f});
        number->setPosition(34, 36);
        cell->addChild(number, 2, 102);
    }
    Sprite* head = screens::spriteFromSheet(screens::headIconFrame(e.head), "shezhi.plist");
    head->setScale(0.5f);
    head->setAnchorPoint({0, 0});
    head->setPosition(80, 9);
    cell->addChild(head, 1, 103);
    TextLabel* name = rowLabel(e.name);
    name->setAnchorPoint({0, 0});
    name->setPosition(165, 20);
    cell->addChild(name, 1, 104);
    // The cast makes the argument match %lld on platforms where int64_t is a plain long.
    TextLabel* score = rowLabel(format("%lld", static_cast<long long>(e.score)));
    // Anchored at its right edge, so scores of different lengths line up at x = 415, just before
    // the metre sign at 418.
    score->setAnchorPoint({1, 0});
    score->setPosition(415, 20);
    cell->addChild(score, 1, 105);
    if (m_board == kEndless) {
        Sprite* metres = screens::spriteFromSheet("M.png", "rank.plist");
        // Lowered by a quarter of its height so the sign sits on the score's baseline.
        metres->setAnchorPoint({0, 0.25f});
        metres->setPosition(418, 23);
        cell->addChild(metres, 1, 106);
    }
    return cell;
}

void BubbleRankScene::backBtnCall(Ref*, ControlEvent) {
    front_links::playButton();
    // Removal can drop the last reference to this scene, yet m_enterLayer is read afterwards. The
    // parent is also fetched first, because a removed node no longer has one.
    RefPtr<BubbleRankScene> keep(this);
    Node* parent = getParent();
    removeFromParent();
    if (m_enterLayer > 0) {
        Node* opener = screens::findScreen(m_enterLayer);
        // An opener that stayed visible is left as it is, so its pop-in does not play a second
        // time.
        if (opener && !opener->isVisible()) {
            opener->setVisible(true);
            screens::popIn(opener->getChildByTag(ScreenTag::kMenuMainNode));
        }
    }
    if (m_enterLayer == 17 && parent) BubbleWelcome::createBubbleWelcome(parent);
}

void BubbleRankScene::keyBackClicked() { backBtnCall(nullptr, ControlEvent::TouchUpInside); }
