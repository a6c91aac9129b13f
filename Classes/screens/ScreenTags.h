#pragma once
// Tags under which the screens hang on the running scene; screens find each other by them.
namespace ScreenTag {
constexpr int kBackground = 1;     // BubbleBgScene
constexpr int kMainMenu = 2;       // BubbleWelcome
constexpr int kSettings = 3;       // BubbleMenuSet
constexpr int kRanking = 4;        // BubbleRankScene
constexpr int kLevelMap = 6;       // LevelMapScene
constexpr int kHeader = 7;         // BubbleHeadNodeLayer
constexpr int kPurchase = 8;       // purchase dialog, on the opener's parent
constexpr int kBattle = 10;        // entry tag of the level-passed reward dialog
constexpr int kShop = 15;
constexpr int kBag = 16;
constexpr int kCatUpgrade = 18;
constexpr int kSignIn = 19;        // BubbleQianLayer
constexpr int kFirstPurchase = 20;
constexpr int kUpgradeMenu = 21;
constexpr int kBeginnerPack = 23;
constexpr int kNoStamina = 24;     // BubbleNotiliLayer
constexpr int kGiftCode = 25;
constexpr int kLottery = 26;       // CZhuanpan
constexpr int kRecommendedPack = 31;

// Children of screens.
constexpr int kMenuMainNode = 4001;    // the main menu's popping block
constexpr int kTutorialMask = 211;     // the lesson mask over the menu or the map
constexpr int kHeaderTitleNode = 100;  // header: titleNode
constexpr int kHeaderHpNode = 1001;    // header: titleNode -> hpNode
constexpr int kHeaderNumber = 1010;    // header: the coin / diamond digits in their nodes
}  // namespace ScreenTag

// Music tags of the screens.
namespace MusicTag {
constexpr int kMenu = 0;
constexpr int kIntroA = 4;
constexpr int kMap = 5;
constexpr int kIntroB = 8;
constexpr int kIntroC = 9;
constexpr int kSideScreen = 10;
}  // namespace MusicTag
