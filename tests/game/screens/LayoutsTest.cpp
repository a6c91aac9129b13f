// Every front-end layout loads strict through its screen's loader, and binds exactly the members its
// class keeps: a member the layout lacks or one the class does not know fails here.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include <json/json.h>

#include "ScreensFixture.h"
#include "engine/platform/FileUtils.h"
#include "screens/BubbleBgScene.h"
#include "screens/BubbleHeadNodeLayer.h"
#include "screens/BubbleNotiliLayer.h"
#include "screens/BubbleWelcome.h"
#include "screens/BubbleMenuSet.h"
#include "screens/BubbleQianLayer.h"
#include "screens/BubbleRankScene.h"
#include "screens/ChoujiangOKLayer.h"
#include "screens/CZhuanpan.h"

namespace {

using screens_test::ScreensTest;

// Walks the layout tree depth first and gathers each "member" name. A node without "children"
// yields a null JSON value, over which the loop runs zero times, and that ends the recursion. As
// the names go into a set, one used twice counts once.
void collectMembers(const Json::Value& node, std::set<std::string>& out) {
    // Without the isMember test a node that binds nothing would add an empty name, because a null
    // JSON value converts to an empty string.
    if (node.isMember("member")) out.insert(node["member"].asString());
    for (const Json::Value& child : node["children"]) collectMembers(child, out);
}

// Reads the layout file directly and not through a screen's loader, so the names compared are
// those written in the file. The layout name must match the file name under layouts/, without the
// extension.
std::set<std::string> membersOf(const std::string& layout) {
    std::string text = eng::FileUtils::getInstance()->getStringFromFile("layouts/" + layout + ".json");
    Json::Value root;
    Json::Reader().parse(text, root);
    std::set<std::string> members;
    // The node tree hangs under the top-level key "root"; anything beside that key is not
    // searched.
    collectMembers(root["root"], members);
    return members;
}

// The loader is kept as a function and not as a finished node, so a row creates nothing until the
// loop calls it, within the trace that names its layout.
struct LayoutCase {
    const char* layout;
    std::function<eng::Node*()> load;
    std::set<std::string> members;
};

// Each row passes two separate checks: the screen's own loader must produce a node, and the names
// in the file must equal the list written here. Renaming a bound member therefore means changing
// the class, the layout and this table together.
TEST_F(ScreensTest, EveryLayoutLoadsStrictWithAllItsMembers) {
    const LayoutCase cases[] = {
        {"BubbleBg", [] { return BubbleBgScene::createBubbleBgScene(nullptr); }, {"titleNode", "caodiSp", "bgSprite1"}},
        {"BubblesWelcome", [] { return BubbleWelcome::createBubbleWelcome(nullptr); },
         {"mainNode", "middleNode", "modelChose1", "modelChose2", "modelChose3", "setMenu", "rankMenu", "shopMenu",
          "bagMenu", "firendMenu", "chengjiuMenu", "maoMenu", "libaoMenu", "qianDaoMenu", "choujiangMenu",
          "lipinmaMenu", "moreGameMenu", "kefuMenu", "diMenu", "banMenu", "tip1", "tip2", "noEndMetersNum",
          "countZoomNum", "noEndNode", "countNode"}},
        {"BubbleHeadNode", [] { return BubbleHeadNodeLayer::createBubbleHeadNodeLayer(); },
         {"hpBtn", "goldBtn", "zuanBtn", "hpNode", "goldNode", "zuanNode", "titleNode"}},
        {"BubbleNoTiLi", [] { return BubbleNotiliLayer::createLayer(); },
         {"mainNode", "mainSp", "power_1Node", "power_5Node", "power_30Node", "buyTiliBtn", "closeBtn", "startBtn",
          "tiliSp", "huifuZi", "yiman_zi", "timeZi", "power_1Btn", "power_5Btn", "power_30Btn", "power_1Num",
          "power_5Num", "power_30Num"}},
        {"choujiangOK", [] { return ChoujiangOKLayer::createChoujiangOKLayer(); },
         {"okQianBtn", "backBtn", "nextBtn", "shengjiBtn", "libaoBtn", "iconSp", "iconSp2", "iconSp3", "ttflabel"}},
        {"BubbleQiandaoLayer", [] { return BubbleQianLayer::createBubbleQianLayer(); },
         {"mainNode", "qianNode", "back", "backBtn", "moreQianBtn", "okQianBtn", "qianBmfnt"}},
        {"Choujiang", [] { return CZhuanpan::createZhuanLayer(); },
         {"zhuanpanNode_1", "zhuanpanNode_2", "zhuanpan_1", "zhuanpan_2", "backBtn", "chouBtn", "chouBtn_jinbi",
          "chouBtn_zuan", "chouBtn_quan"}},
        {"BubbleRankScene", [] { return BubbleRankScene::createBubbleRankLayer(); },
         {"nameNode", "listNode", "backBtn", "back", "mainNode", "model1", "model2", "wujinSp", "fanjiSp"}},
        {"BubbleMenuSet", [] { return BubbleMenuSet::createBubbleMenuSet(); },
         {"mainNode", "musicNode", "soundNode", "nameNode", "touxiangSp", "nameSp", "idSp", "back", "backBtn"}},
    };
    // The scene runs before the first loader is called; building the table above has only stored
    // the functions.
    runScene();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_NE(c.load(), nullptr);
        // Comparing sets works in both directions: a name too many in the file fails just as a
        // missing one does, and the order of the names does not matter.
        EXPECT_EQ(membersOf(c.layout), c.members);
    }
}

}  // namespace
