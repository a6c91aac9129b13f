#pragma once
// The purchase dialog: one coin or diamond pack for real money (purchase codes 51..60, pack =
// code - 50) or one lot of an item for coins or diamonds (codes 1..18).
#include <functional>

#include "shop/ModalLayer.h"

class NewBuyLayer : public ModalLayer {
public:
    static constexpr int kTag = 8;
    static NewBuyLayer* create();

    // code: purchase code; itemId: the item shown beside a pack offer, or -1.
    void setBuyGood(int code, int itemId = -1);
    void setEnterLayerTag(int tag) { m_enterLayerTag = tag; }
    void setCallBack(std::function<void()> callback) { m_callback = std::move(callback); }

    void buyCallBack();
    void closeCallBack();
    void buyMoneySuccess(eng::Ref*);
    void buyMoneyFaild(eng::Ref*);
    void goShopChongzhi();
    void goNewBuyLayer();
    void onBack() override { closeCallBack(); }

    void onEnter() override;
    void onExit() override;

    bool isPackDialog() const { return m_code > 50; }
    int getBuyCode() const { return m_code; }

private:
    bool init() override;
    void buildPackContent();
    void buildItemContent();
    void addBuyButton(const std::string& priceText);

    int m_code = 0;
    int m_itemId = -1;
    int m_enterLayerTag = -1;
    bool m_running = false;
    bool m_closed = false;
    eng::Node* m_panel = nullptr;
    eng::Node* m_bg = nullptr;
    std::function<void()> m_callback;
};
