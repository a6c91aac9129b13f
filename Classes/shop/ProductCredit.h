#pragma once
// What each real-money product gives, credited in one flush. The purchase flow calls this once per
// approved charge; screens only refresh their labels on "BuySuccess".
#include <utility>
#include <vector>

struct ProductContents {
    int coins = 0;
    int diamonds = 0;
    std::vector<std::pair<int, int>> goods;  // (goods id, count)
    // Unlocks a sale pack brings: the yellow cat, cannon grade 2 (from grade 1), car 3.
    bool yellowCat = false, cannonGrade2 = false, falali = false;
    int boughtFlag = -1;  // index in the one-time packs' bought flags, -1 for repeatable products
    const char* spendCode = "";
    int yuan = 0;
};

// The direct win a lost story battle sells: its order carries the win (UserInfo::encodeStoryWin),
// and its credit records that win in the commit that settles the order.
constexpr int kPaidWinProduct = 17;
class UserInfo;
// The paid win's credit: records the win its pending order carries (run inside the settlement).
void creditPaidWin(UserInfo& profile, int product);

// Contents of the packs 1..10 and the sale packs 11, 12, 13 and 16; false for any other code.
bool productContents(int productCode, ProductContents& out);
// Credits the product (money, goods, unlocks raise-only, bought flag) in one flush and reports it.
// False (nothing credited) for an unknown code.
bool creditProduct(int productCode);
// Tells the purchase coordinator what each product credits (idempotent; also done at load time,
// so an order paid before a restart is settled with the same contents).
void registerProductCredits();
// The sale-pack product of a recommended-offer type (1 -> 11, 2 -> 13, 3 -> 12, 4 -> 16).
int productOfOfferType(int type);
