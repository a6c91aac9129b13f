#pragma once
// The goods catalogue (ids 1..18 and the ten coin and diamond packs) and the tile that shows one
// good in the shop, the bag and the purchase dialog. The same class serves as a plain record.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/core/Node.h"

namespace eng {
class Sprite;
}

// One goods id of the catalogue.
struct GoodsInfo {
    int id;
    const char* name;
    const char* icon;
    int perPurchase;
    int price;
    bool diamonds;       // priced in diamonds (the stamina bottles), else coins
    bool onSale;         // the shop and the bag show a tile
    const char* spendCode;  // "" when it is never sold on its own
    const char* desc;
};

// One coin or diamond pack, sold for real money.
struct PackInfo {
    int pack;
    const char* name;
    const char* icon;
    int yuan;
    int amount;
    int bonus;
    const char* badge;  // "" when none
    bool diamonds() const { return pack >= 6; }
};

class GoodData : public eng::Node {
public:
    static constexpr int kGoodsCount = 18;
    static constexpr int kPackCount = 10;
    static constexpr int kTagInfoPad = 911;
    static constexpr int kTagCheck = 11;

    // Null for ids outside the catalogue.
    static const GoodsInfo* goodsInfo(int id);
    static const PackInfo* packInfo(int pack);
    // Spend code of a stamina bottle's use report ("SY3015" ...); "" for other ids.
    static const char* useCode(int id);
    // Stamina a bottle gives (16: 5, 17: 30, 18: 1); 0 for other ids.
    static int staminaOf(int id);

    static GoodData* create();

    // Lookups: fill the record only. False (record unchanged) for unknown ids.
    bool getDaojuByType(int id);
    bool getGoldById(int pack);

    // Tiles (each does the lookup first).
    bool initDaojuGood(int id);
    bool initMyBagGood(int id);
    bool initGoldGood(int pack);

    int getBagNum();
    bool addBagNum(int n);

    void setLocked();
    void setZhekou(float rate, int = 0, int = 0);
    void addDaojuAni();
    void runBagNumNull();
    void removeBagNumNull();
    void setChoseToGame();
    void addDaoJuInfo();

    // Rebuilds the count label from the profile (bag tiles).
    void refreshBagCount();
    // The tile's background rectangle in world space (for taps).
    eng::Rect worldRect() const;

    int m_id = 0;
    std::string m_name = "paopao";
    std::string m_icon = "weixuan.png";
    std::string m_desc;
    int m_price = 0;
    int m_quantity = 0;
    int m_bonus = 0;
    int m_bagNum = 0;
    bool m_inBag = false;
    bool m_isLocked = false;
    bool m_chosen = false;
    bool m_hasDiscount = false;
    eng::Rect m_visibleRect;
    eng::Sprite* m_bg = nullptr;
    eng::Node* m_countLabel = nullptr;
    eng::Node* m_priceLabel = nullptr;
    eng::Color3B m_labelColour{255, 255, 255};

private:
    bool buildGoodsTile(int id);
};
