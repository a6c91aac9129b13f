/*
 * Redeems a typed gift code and credits the goods it brings. The code screen sends the code
 * through UserInfo and waits for the "GetLiPinMaOK" notification; its handler then parses the
 * stored server reply and hands the entries to the reward screen. The reward screen lists and
 * credits them when it enters the scene, so it must hold its entries before it is added. Both
 * screens carry the tag of the layer that opened them, which is shown again when the player
 * leaves.
 */
#include "shop/BubbleLipinmaLayer.h"

#include <json/json.h>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/label/BitmapLabel.h"
#include "engine/platform/MessageBox.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/ControlButton.h"
#include "profile/UserInfo.h"
#include "shop/EconomyLinks.h"
#include "shop/ShopUi.h"

namespace {
constexpr int kCoins = 51, kDiamonds = 52;
// Used for both the upward and the downward move, so the screen returns to where it started.
constexpr float kRaise = 120;
// Indexed by propId - 1. The last entry is empty, and giftLabel reads only the first 18.
const char* const kGiftNames[19] = {"磁力泡泡：", "炸弹泡泡：", "横消泡泡：", "万能泡泡：", "钢球泡泡：", "彩虹泡泡：",
                                    "金币转化泡泡：", "加血泡泡：", "加油泡泡：", "氢气泡泡：", "手雷泡泡：", "加速泡泡：",
                                    "扳手泡泡：", "拳套泡泡：", "急救箱：", "中瓶体力：", "大瓶体力：", "小瓶体力：", ""};
}  // namespace

bool isCreditableGift(const LiPinData& d) {
    // Zero and negative amounts are refused here, so a credit call never receives one from a
    // reply.
    return d.num > 0 && (UserInfo::isGoodsId(d.propId) || d.propId == kCoins || d.propId == kDiamonds);
}

std::string giftLabel(const LiPinData& d) {
    // Stays empty for an id without a name, leaving just the amount. Goods 2 with num 3 gives
    // "炸弹泡泡：x3", while id 60 with num 3 gives "x3".
    std::string name;
    if (d.propId >= 1 && d.propId <= 18) name = kGiftNames[d.propId - 1];
    else if (d.propId == kCoins) name = "金币:";
    else if (d.propId == kDiamonds) name = "钻石:";
    return name + eng::format("x%d", d.num);
}

std::vector<LiPinData> parseGiftReply(const std::string& text) {
    std::vector<LiPinData> out;
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
        eng::logError("gift code: the reply is not a JSON object");
        return out;
    }
    // A missing "props" reads as a null value, which is not an array, so such a reply gives an
    // empty list just as a malformed one does.
    const Json::Value& props = root["props"];
    if (!props.isArray()) return out;
    for (const Json::Value& p : props) {
        // The object test has to come first, because JsonCpp allows lookup by key only on objects
        // and null. From [{"propId":51,"num":100},{"propId":3}] only the pair 51, 100 is kept.
        if (!p.isObject() || !p["propId"].isInt() || !p["num"].isInt()) {
            eng::logWarn("gift code: an entry without integer propId and num was skipped");
            continue;
        }
        out.push_back({p["propId"].asInt(), p["num"].asInt()});
    }
    return out;
}

// --- the code screen ------------------------------------------------------------------------------

BubbleLipinmaLayer* BubbleLipinmaLayer::create() {
    auto* l = new BubbleLipinmaLayer();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    // Observed from construction; removed when the screen goes.
    eng::NotificationCenter::getInstance()->addObserver(l, &BubbleLipinmaLayer::getLiPinMaInfo, "GetLiPinMaOK");
    return l;
}

BubbleLipinmaLayer::~BubbleLipinmaLayer() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

BubbleLipinmaLayer* BubbleLipinmaLayer::createBubbleLipinmaLayer() {
    auto* l = shopui::loadScreen<BubbleLipinmaLayer>(kClassName, "BubbleLipinmaLayer.ccbi", "the gift-code screen");
    return l;
}

// Returning true tells the loader that the name is known. backBtn is accepted without being
// stored, since nothing here needs the node.
bool BubbleLipinmaLayer::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (name == "duihuanSp") m_duihuanSp = node;
    else if (name == "duihuanBtn") m_duihuanBtn = dynamic_cast<eng::ControlButton*>(node);
    else if (name == "backBtn") return true;
    else return false;
    return true;
}

eng::ControlCallback BubbleLipinmaLayer::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "backBtnCall") return [this](eng::Ref*, eng::ControlEvent) { backBtnCall(); };
    if (name == "duihuanBtnCall") return [this](eng::Ref*, eng::ControlEvent) { duihuanBtnCall(); };
    return {};
}

void BubbleLipinmaLayer::onNodeLoaded(eng::Node*) {
    m_codeField = eng::TextField::create("请输入您的礼品码", "Thonburi", 26);
    m_codeField->setMaxLength(kMaxCodeLength);
    m_codeField->setAnchorPoint({0, 0.5f});
    m_codeField->setDelegate(this);
    if (m_duihuanSp) {
        // Starts the text 15 units inside the left edge of the box, taking the box position as its
        // centre: a box at x 320 and 300 wide puts the field at 185.
        m_codeField->setPosition(m_duihuanSp->getPosition() + eng::Vec2{15 - m_duihuanSp->getContentSize().width / 2, 0});
        m_duihuanSp->getParent()->addChild(m_codeField, m_duihuanSp->getZOrder() + 1);
    } else {
        addChild(m_codeField);
    }
}

void BubbleLipinmaLayer::onEnter() {
    ModalLayer::onEnter();
    makeModal(-127);
}

void BubbleLipinmaLayer::onExit() {
    // Closes the keyboard before the screen leaves, so the field does not stay attached to the
    // input method.
    if (m_codeField) m_codeField->detachWithIME();
    ModalLayer::onExit();
}

bool BubbleLipinmaLayer::onTouchBegan(eng::Touch* touch) {
    if (!isVisibleInTree()) return false;
    m_touchStart = touch->getLocation();
    return true;
}

void BubbleLipinmaLayer::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 end = touch->getLocation();
    // A finger that moved 10 units or more counts as a drag and neither opens nor closes the
    // keyboard.
    if (end.distance(m_touchStart) >= 10 || !m_codeField) return;
    // While the keyboard is open, a tap anywhere only closes it; the box must be tapped again to
    // type.
    if (m_codeField->isAttachedWithIME()) {
        m_codeField->detachWithIME();
        return;
    }
    // The bounding box is in the coordinates of the box's parent, so the touch is converted to
    // that space before the test.
    if (!m_duihuanSp || !m_duihuanSp->getBoundingBox().containsPoint(m_duihuanSp->getParent()->convertToNodeSpace(end)))
        return;
    // m_typing records that the screen is raised, which prevents a second move from adding another
    // 120 units.
    if (!m_typing) {
        m_typing = true;
        runAction(eng::MoveBy::create(0.2f, {0, kRaise}));
    }
    // Each opening of the keyboard starts from an empty field, so an earlier code is not edited
    // but typed anew.
    m_codeField->setString("");
    m_codeField->attachWithIME();
    if (m_duihuanBtn) m_duihuanBtn->setEnabled(false);
}

bool BubbleLipinmaLayer::onTextFieldDetachWithIME(eng::TextField*) {
    lower();
    return false;
}

void BubbleLipinmaLayer::lower() {
    // Comes before the m_typing test so that the button is enabled even when the screen was not
    // raised.
    if (m_duihuanBtn) m_duihuanBtn->setEnabled(true);
    if (!m_typing) return;
    m_typing = false;
    runAction(eng::MoveBy::create(0.2f, {0, -kRaise}));
}

void BubbleLipinmaLayer::duihuanBtnCall() {
    UserInfo* user = UserInfo::shardUserInfo();
    // A code is sent only under a nonzero user id. Without one, this press requests the id and the
    // code stays in the field.
    if (user->getUserId() == 0) {
        user->sendDataToServer(0, "0");  // the player presses again once the id exists
        return;
    }
    const std::string code = m_codeField ? m_codeField->getString() : "";
    if (code.empty()) {
        eng::showMessageBox("请输入您获得的兑换码", "提示");
        return;
    }
    user->sendDataToServer(7, code);
    shoplinks::showWaiting(this);
}

void BubbleLipinmaLayer::getLiPinMaInfo(eng::Ref*) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The observer exists from create() on, so a notification can arrive while the screen has no
    // parent; it is then ignored.
    if (!scene || !getParent()) return;
    m_rewards = parseGiftReply(UserInfo::shardUserInfo()->m_serverReply);
    BubbleLiPinMaOK* ok = BubbleLiPinMaOK::createBubbleLiPinMaOK();
    if (!ok) return;
    // The opener's tag and the rewards go in before addChild, because entering the running scene
    // triggers addLiPinAni. Entries handed over later would not be credited, as m_credited would
    // already be set.
    ok->setEnterLayer(m_enterLayer);
    ok->getLiPinMaInfo(m_rewards);
    scene->addChild(ok, 0, BubbleLiPinMaOK::kTag);
    // Stops listening at once instead of waiting for the destructor, so another reply cannot open
    // a second reward screen.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    removeFromParent();
}

void BubbleLipinmaLayer::backBtnCall() {
    shopui::playEffect("button.mp3");
    shopui::showEnterLayer(m_enterLayer);
    if (m_enterLayer == 2) UserInfo::shardUserInfo()->runMusicByTAG(0);
    removeFromParent();
}

// --- the reward screen ----------------------------------------------------------------------------

BubbleLiPinMaOK* BubbleLiPinMaOK::create() {
    auto* l = new BubbleLiPinMaOK();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

BubbleLiPinMaOK* BubbleLiPinMaOK::createBubbleLiPinMaOK() {
    auto* l = shopui::loadScreen<BubbleLiPinMaOK>(kClassName, "BubbleLiPinOK.ccbi", "the gift-code reward screen");
    return l;
}

bool BubbleLiPinMaOK::onAssignMember(eng::Ref*, const std::string& name, eng::Node* node) {
    if (name == "lipinNode") m_lipinNode = node;
    else if (name == "okBtn") return true;
    else return false;
    return true;
}

eng::ControlCallback BubbleLiPinMaOK::onResolveControlSelector(eng::Ref*, const std::string& name) {
    if (name == "okBtnCall") return [this](eng::Ref*, eng::ControlEvent) { okBtnCall(); };
    return {};
}

void BubbleLiPinMaOK::onEnter() {
    ModalLayer::onEnter();
    makeModal(-127);
    addLiPinAni();
}

void BubbleLiPinMaOK::addLiPinAni() {
    // onEnter can run more than once for the same layer; the flag, set before any work, keeps the
    // goods from being credited again.
    if (m_credited) return;
    m_credited = true;
    if (m_rewards.empty()) {
        eng::log("gift code: the reply holds no goods");
        return;
    }
    UserInfo* user = UserInfo::shardUserInfo();
    UserInfo::WriteBatch batch;  // all the code's goods, or none
    for (std::size_t i = 0; i < m_rewards.size(); ++i) {
        const LiPinData& d = m_rewards[i];
        if (m_lipinNode) {
            auto* label = eng::BitmapLabel::create(giftLabel(d), "DescriptionZi.fnt");
            label->setAnchorPoint({0, 0.5f});
            label->setScale(1.4f);
            // Fills two columns, left to right and then downward: entry 3 is in column 1 of row 1,
            // at (200, -40).
            label->setPosition({static_cast<float>(i % 2) * 200.f, -static_cast<float>(i / 2) * 40.f});
            m_lipinNode->addChild(label, 0, static_cast<int>(i));
        }
        // The label has been added by now, so an entry that cannot be credited is still listed.
        if (!isCreditableGift(d)) {
            eng::logWarn("gift code: goods %d x%d is not something the game holds; skipped", d.propId, d.num);
            continue;
        }
        if (d.propId == 51) user->creditMoney(d.num);
        else if (d.propId == 52) user->creditZuan(d.num);
        else user->creditGoods(d.propId, d.num);
    }
    shoplinks::refreshHeaderMoney();
}

void BubbleLiPinMaOK::okBtnCall() {
    shopui::playEffect("button.mp3");
    shopui::showEnterLayer(m_enterLayer);
    if (m_enterLayer == 2) UserInfo::shardUserInfo()->runMusicByTAG(0);
    removeFromParent();
}
