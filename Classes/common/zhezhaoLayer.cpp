/*
 * Dims the whole window, cuts holes in the dimming and decides for each touch whether it belongs
 * to a button, passes to the screen below or stops here. Setup stores the type and flags first,
 * because the helpers for the hole, the cat and the speech frame read them. Holes are sprites in
 * the stencil of an inverted clipping node, and the touch test reads the bounding boxes of those
 * same sprites. Buttons and let-through nodes are held by reference and looked at only when a
 * touch arrives.
 */
#include "common/zhezhaoLayer.h"

#include <algorithm>
#include <map>

#include "common/AllBubbles.h"
#include "common/BubbleAnimations.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/label/BitmapLabel.h"
#include "engine/sprite/ClippingNode.h"
#include "engine/sprite/Sprite.h"

using eng::Vec2;

namespace {

// Built once, on the first call. Types without an entry, such as 18 or 1001, get an empty string
// from textForType. 1003 repeats the text of type 2 but differs in the picture: it gets the
// pointing hand, type 2 does not.
const std::map<int, const char*>& maskTexts() {
    static const std::map<int, const char*> texts = {
        {1, "点击瞄准区域开炮～"},
        {2, "我们打掉的泡泡会成为\n大叔的武器哦！喵~~~"},
        {1003, "我们打掉的泡泡会成为\n大叔的武器哦！喵~~~"},
        {3, "当僵尸靠近角色时会攻击\n角色，使角色血量减少。\n角色被打倒的话，就会变\n成僵尸啦！好可怕喵~~！"},
        {4, "哦！忘记告诉你当泡泡压\n到这条线以下就游戏失败\n啦！千万注意喵~"},
        {5, "点击此区域可以和下一颗\n泡泡进行交换哦～"},
        {6, "炸弹泡泡可以炸毁一切，\n炸开那些泡泡～"},
        {7, "横消泡泡能够消除整行所\n有泡泡，很厉害的哟来一\n发试试喵！"},
        {8, "磁铁泡泡能消除所有颜色相\n同的泡泡，快点使用吧～"},
        {9, "彩虹泡泡能将所有泡泡的\n颜色统一改变，发射彩虹\n泡泡试试看吧～"},
        {10, "看到那个长得像番茄的泡\n泡了吗？把它击落角色就\n能发动一击必杀了喵！"},
        {11, "天哪，到处都是僵尸，大叔，\n我们快跑吧！"},
        {12, "相信亲一定被僵尸虐的很惨\n吧！喵喵也很替亲们心疼，\n不过好在我们的大叔，经过\n多次和僵尸的战斗，已经脱\n胎换骨了。"},
        {13, "告诉你一个很炫的功能，\n手指在屏幕上滑动可以使\n用瞄准线"},
        {14, "解锁小猫可以解锁瞄准线。\n这是消除泡泡的强力武器。\n还可以解锁新道具哦～"},
        {15, "僵尸身上出现了盾牌标志说\n明泡泡不对应僵尸，对它们\n的伤害会很小"},
        {16, "对应僵尸的泡泡会闪光显示\n，使用了同样的僵尸泡泡僵\n尸很快就会被击倒啦。"},
        {17, "这里用颜色显示了起点到终\n点上会出现什么僵尸。"},
        {20, "击落这个泡泡，可以让大叔\n的机车“嗖”的进行奔跑"},
        {21, "很强力的炸弹，击落后\n萌大叔会扔到僵尸身边，\n炸死它们。"},
        {28, "用扳手砸僵尸，是个不\n错的选择～"},
        {30, "磁力泡泡会周期性的发射\n磁力，经过磁场周围\n的泡泡都会被吸到磁力泡\n泡上面。要小心磁场的\n变化哦~！"},
        {31, "小金币就在它的体内，击\n落它旁边的泡泡3次，它\n就会将小金币交出来了！"},
        {32, "变色泡泡会每隔一点时间\n就变换一种花色，眼看准\n了再发射哦！"},
        {33, "繁殖泡泡会把发射过来的泡\n泡繁殖很多个围在周围。要\n解决它们只能把它周围的泡\n泡击落才行。"},
        {34, "击中魔瓶泡泡时会随机\n变出很多不同花色的泡泡\n围绕在魔瓶周围，要解决\n它们只能把它周围的泡泡\n击落才行。"},
        {35, "这个泡泡很狡猾，一会变\n成木头的样子，一会变成\n泡泡的样子，要小心应对！"},
        {38, "击落它，泡泡瞬间被强\n化，攻击加倍！"},
        {40, "看到这个彩色的泡泡了吗？\n只要击中它，它就会变成与\n你击中的泡泡同色的泡泡哦！"},
        {41, "关键时候吃口血，可以\n暂缓死亡的逼近"},
        {201, "升级大炮可以给大炮换装，\n还可以开启新道具的购买。"},
        {202, "升级机车可以使用酷炫新\n角色，还可以提升机车动\n力速度等属性。"},
        {1002, "大叔被僵尸攻击了，我们来\n帮助大叔打僵尸吧～"},
        {1004, "这样精准射击时就杠杠哒\n~快试试吧！去“升级”\n里解锁我吧。"},
    };
    return texts;
}

bool isOneOf(int type, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), type) != set.end(); }

// Types whose hole is the whole rectangle of its picture, not the picture's shape.
bool rectangularHole(int type) { return isOneOf(type, {14, 201, 202, 1001, 1002}); }

// A sheet frame (loading its sheet when missing) or a loose picture.
eng::Sprite* holeSprite(int type) {
    if (isOneOf(type, {3, 4, 17, 18})) return eng::Sprite::create("youcao_1.png");
    const bool menu = type == 11101;
    const char* frame = menu ? "zi_01.png" : "hengxiang.png";
    if (eng::SpriteFrame* f = AllBubbles::getSpriteFrame(frame, menu ? "loginUI.plist" : "buyGoods.plist"))
        return eng::Sprite::createWithSpriteFrame(f);
    return eng::Sprite::create(frame);
}

constexpr const char* kFont = "DescriptionZi.fnt";

}  // namespace

zhezhaoLayer* zhezhaoLayer::createZheZhaoLayer(Vec2 point, float scale, int type, bool flip, bool raised) {
    auto* layer = new zhezhaoLayer();
    if (!layer->initMyLayer(point, scale, type, flip, raised)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

std::string zhezhaoLayer::textForType(int type) {
    auto it = maskTexts().find(type);
    return it == maskTexts().end() ? std::string() : std::string(it->second);
}

bool zhezhaoLayer::initMyLayer(Vec2 point, float scale, int type, bool flip, bool raised) {
    if (!eng::Layer::init()) return false;
    m_type = type;
    m_flip = flip;
    m_raised = raised;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    setContentSize(win);

    m_dim = eng::ColorLayer::create(eng::Color4B(0, 0, 0, kDimAlpha), win.width, win.height);
    m_stencil = eng::Node::create();
    m_clip = eng::ClippingNode::create(m_stencil);
    // Inverted, the clip draws the dimming everywhere except where the stencil draws. With scale 0
    // the stencil stays empty and the whole screen is dimmed.
    m_clip->setInverted(true);
    // At 1 the transparent pixels of the picture cut the hole too, which gives the full rectangle;
    // at 0.5 only its more opaque pixels do, which gives its shape.
    m_clip->setAlphaThreshold(rectangularHole(type) ? 1.0f : 0.5f);
    m_clip->addChild(m_dim);
    addChild(m_clip, 1);
    if (scale > 0) {
        eng::Sprite* hole = makeHole(point, scale);
        // Only the hole made during setup carries the tag; one added by setTwoCircle stays
        // untagged.
        if (hole) hole->setTag(kTagHole);
    }

    // The three lists work independently. Type 30 gets ring, hand and cat; type 5 hand and cat;
    // 11101 only the hand; 1001 none of them, just the hole. A new type above 18 gets all three
    // unless it is added to the lists.
    if (type > 18 && !isOneOf(type, {201, 202, 1001, 1002, 1003, 1004, 11101, 11102})) addRing(point);
    if (!isOneOf(type, {2, 3, 4, 14, 15, 201, 202, 1001, 1002})) addHand(point);
    if (!isOneOf(type, {18, 1001, 11101, 11102})) {
        addCat();
        addCatSay();
    }
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

eng::Sprite* zhezhaoLayer::makeHole(Vec2 point, float scale) {
    eng::Sprite* hole = holeSprite(m_type);
    if (!hole) return nullptr;
    hole->setScale(scale);
    Vec2 at = point;
    // A raised hole keeps its uniform scale and skips the cases by type: point (300, 200) puts it
    // at (280, 270).
    if (m_raised) {
        at = point + Vec2{-20, 70};
    } else {
        // These cases replace the scale passed in, axis by axis. Type 3 with scale 0.6 ends up
        // 0.45 wide and 0.6 high, moved by (115, 20); type 14 ends up 3 by 1 whatever scale was
        // given.
        switch (m_type) {
            case 3: hole->setScaleX(0.45f); at = point + Vec2{115, 20}; break;
            case 14: case 201: case 202: hole->setScaleX(3); hole->setScaleY(1); break;
            case 17: hole->setScaleX(0.45f); break;
            case 18: hole->setScaleX(0.35f); hole->setScaleY(1.7f); break;
            case 1001: case 1002: hole->setScaleX(10); hole->setScaleY(3); break;
            default: break;
        }
    }
    hole->setPosition(at);
    m_stencil->addChild(hole);
    // passesTouchAt walks this list, so a hole missing from it would be visible yet block touches.
    // The pointers are not owning: a hole taken out of the stencil must leave the list too.
    m_holes.push_back(hole);
    return hole;
}

// With the flag off, makeHole goes through its cases by type, so for types such as 14 the scale
// given here is overridden as well.
void zhezhaoLayer::setTwoCircle(Vec2 point, float scale) {
    const bool raised = m_raised;
    m_raised = false;  // the second hole sits on its own point
    makeHole(point, scale);
    m_raised = raised;
}

void zhezhaoLayer::letThrough(eng::Node* node) {
    if (node) m_through.emplace_back(node);
}

void zhezhaoLayer::addRing(Vec2 point) {
    auto* ring = BubbleAnimations::create();
    ring->myInit(BubbleAnimations::kSkeleton, "cili2", "cili", BubbleAnimations::kLoop, false);
    ring->setShowCBF(768, 1);
    ring->setPosition(point);
    addChild(ring, 5);
}

void zhezhaoLayer::addHand(Vec2 point) {
    eng::Sprite* hand = eng::Sprite::create("hand.png");
    if (!hand) return;
    hand->setPosition(point + Vec2{50, -50});
    addChild(hand, 6);
    // The two moves cancel out, so the hand returns to its start in each 0.6 second round and does
    // not drift.
    hand->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.2f, {10, 10}), eng::MoveBy::create(0.2f, {-10, -10}), eng::DelayTime::create(0.2f))));
}

void zhezhaoLayer::addCat() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    auto* cat = BubbleAnimations::create(BubbleAnimations::kSkeleton, "jineng", BubbleAnimations::kLoop, m_flip);
    // Our cat skeleton is drawn about its origin, so it stands just inside the edge.
    cat->setPosition(m_flip ? Vec2{80, 100} : Vec2{win.width - 80, 100});
    addChild(cat, 5);
}

void zhezhaoLayer::addCatSay() {
    // Setup already calls this for most types, and it is public; the check keeps a second call
    // from stacking another frame on the first.
    if (m_sayFrame) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    m_sayFrame = eng::Sprite::create("duihuakuang.png");
    if (!m_sayFrame) return;
    Vec2 at{win.width / 2, 200};
    if (m_type == 4) at = {win.width / 2 + 50, 330};
    if (m_type == 13) at = {win.width / 2 - 30, 200};
    m_sayFrame->setPosition(at);
    addChild(m_sayFrame, 4);
    const std::string text = textForType(m_type);
    if (text.empty()) return;
    const eng::Size frame = m_sayFrame->getContentSize();
    auto* label = eng::BitmapLabel::create(text, kFont, 0, eng::TextHAlign::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    // The label is a child of the frame, so this is in the frame's own coordinates: a frame 200
    // high puts the text at 200 * 0.65 - 10 = 120, a little above the middle.
    label->setPosition({frame.width / 2, frame.height * 0.65f - 10});
    // Long texts shrink to the frame so no line spills over its border.
    const eng::Size size = label->getContentSize();
    // The size check avoids dividing by zero. The cap of 1 keeps short texts from growing: a 400 x
    // 100 text in a 300 x 160 frame gets min(1, 276 / 400, 140 / 100) = 0.69.
    if (size.width > 0 && size.height > 0)
        label->setScale(std::min({1.0f, (frame.width - 24) / size.width, (frame.height - 20) / size.height}));
    if (m_flip) {
        // The frame is turned about the vertical axis; the text turns back so it still reads.
        m_sayFrame->setScaleX(-m_sayFrame->getScaleX());
        // Negates the fitted scale, so the fitting has to come first; a setScale after this would
        // mirror the text again.
        label->setScaleX(-label->getScaleX());
    }
    m_sayFrame->addChild(label);
}

bool zhezhaoLayer::passesTouchAt(Vec2 world) const {
    // The stencil is drawn in the clipping node's space, so its holes are measured there.
    const Vec2 local = m_clip->convertToNodeSpace(world);
    for (eng::Sprite* hole : m_holes)
        if (hole->getBoundingBox().containsPoint(local)) return true;
    for (const eng::RefPtr<eng::Node>& n : m_through)
        if (touches(n.get(), world)) return true;
    return false;
}

bool zhezhaoLayer::touches(const eng::Node* node, Vec2 world) {
    // A registered node may have left the scene and live on only through the reference held here,
    // so it must be running and visible to count. The parent is also needed below, because a
    // bounding box is given in the parent's coordinates.
    if (!node->isRunning() || !node->getParent() || !node->isVisibleInTree()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

void zhezhaoLayer::addButton(eng::Node* button, std::function<void()> onTap) {
    if (button) m_buttons.push_back({eng::RefPtr<eng::Node>(button), std::move(onTap)});
}

bool zhezhaoLayer::onTouchBegan(eng::Touch* touch) {
    m_pressed = -1;
    const Vec2 p = touch->getLocation();
    // Buttons are tried before the holes, so a button lying over a hole keeps its touch. Where two
    // buttons overlap, the one added first wins.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (touches(m_buttons[i].node.get(), p)) {
            m_pressed = static_cast<int>(i);
            return true;
        }
    // False declines the touch, which leaves it to the screen below; true claims it, and with
    // swallowing on nothing below sees it.
    return !passesTouchAt(p);
}

void zhezhaoLayer::onTouchEnded(eng::Touch* touch) {
    // A touch claimed only to block it has no button and ends here.
    if (m_pressed < 0 || m_pressed >= static_cast<int>(m_buttons.size())) return;
    const Button& b = m_buttons[m_pressed];
    m_pressed = -1;
    if (!touches(b.node.get(), touch->getLocation())) return;
    // The tap may remove this mask: keep it and the callback alive until the call returns.
    eng::RefPtr<eng::Node> self(this);
    // A copy, because the callback may call addButton, and a growing m_buttons would leave b
    // pointing at freed memory.
    std::function<void()> onTap = b.onTap;
    if (onTap) onTap();
}

void zhezhaoLayer::registerWithTouchDispatcher() {
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true, this);
}
