#pragma once
// What the cat, cannon and car screens share: the price table, the bars, the coin and full
// upgrades with their debit and record written in one flush, diamond unlocks, the shortfall flow
// into the recommended pack and the purchase dialog, and the celebration.
#include <string>
#include <vector>

#include "common/HCSVFile.h"
#include "engine/layout/LayoutReader.h"
#include "shop/CUpdateTools.h"
#include "shop/ModalLayer.h"

struct UpgradeTrack {
    const char* key;       // names the layout members of the track
    const char* coinCode;  // spend report of a coin upgrade
    const char* zuanCode;  // spend report of a full upgrade
    const char* bigIcon;   // celebration picture; "" when the track does not celebrate
};

class UpgradeScreen : public ModalLayer,
                      public CUpdateTools,
                      public eng::MemberBinder,
                      public eng::SelectorResolver,
                      public eng::NodeLoadedListener {
public:
    static constexpr int kMaxLevel = 9;
    static constexpr int kTagMessagePad = 1122;

    void setEnterLayer(int tag) { m_enterLayer = tag; }
    int level(int t) const { return t >= 0 && t < static_cast<int>(m_levels.size()) ? m_levels[t] : 0; }
    int trackCount() const { return static_cast<int>(m_tracks.size()); }
    int getBuyGood() const { return m_buyGood; }
    // Price cells: coins for the next level of track t, and the full upgrade in diamonds. A cell that
    // is missing, not a number or negative refuses the upgrade (logged) rather than making it free.
    bool coinPrice(int t, double& price) const;
    bool fullPrice(int t, double& price) const;
    std::string priceText(int t) const;

    // The shortfall flow: the recommended pack, then the purchase dialog for m_buyGood.
    void goShop();
    void goNewBuyLayer();
    void addShengjiAni(int t);
    void shengJiOver(float);
    void onBack() override;

protected:
    // Set up by the screen: its tracks, the price table, and the record each level lives in.
    void setUpTracks(const std::vector<UpgradeTrack>& tracks, const char* priceTable);
    virtual void storeLevel(int t, int level) = 0;
    virtual int storedLevel(int t) = 0;
    // The screen's reaction after a purchase (a redraw, a card). Default: nothing.
    virtual void afterUpgrade(int t) {}

    // Binds "jindutiao_KEY", "KEYLabel", "updateBtn_KEY" and "fullBtn_KEY"; false for other names.
    bool bindTrackMember(const std::string& name, eng::Node* node);
    void reloadLevels();
    void drawTrack(int t);
    void drawAllTracks();

    // The shared steps; each screen runs its checks in its own order around them.
    // True when coins are short for track t (the shortfall flow has started).
    bool coinsShort(int t);
    bool diamondsShort(int t);
    // Debit and level + 1 in one flush, the report, the redraw and the segment animation.
    bool payCoinUpgrade(int t);
    // Debit and level 9 in one flush, the report and every segment's animation.
    bool payFullUpgrade(int t);
    // A diamond unlock: short -> m_buyGood and the shortfall; else debit + apply in one flush.
    bool payUnlock(int price, int buyGoodWhenShort, const std::string& code, const std::function<void()>& apply);
    void message(const std::string& text) { createMessageBox(this, text); }

    std::vector<UpgradeTrack> m_tracks;
    std::vector<int> m_levels;
    std::vector<eng::Node*> m_bars, m_labels, m_upButtons, m_fullButtons;
    HCSVFile m_prices;
    int m_buyGood = 52;
    int m_enterLayer = -1;

private:
    int trackOfKey(const std::string& name, const char* prefix, const char* suffix) const;
    bool cellPrice(int row, int t, double& price) const;
};
