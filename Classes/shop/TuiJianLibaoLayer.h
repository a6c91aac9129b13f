#pragma once
// The recommended-pack offer: one sale pack for real money, shown on a shortfall and when the shop
// opens. Its callback runs when it goes away (after a close as after a purchase), which is how the
// shortfall flows open their purchase dialog.
#include <functional>

#include "shop/ModalLayer.h"

class TuiJianLibaoLayer : public ModalLayer {
public:
    static constexpr int kTag = 31;
    // type 1..4 (UserInfo::getTuijianLibao); anything else offers type 4.
    static TuiJianLibaoLayer* createTuiJianLibaoLayer(int type);
    ~TuiJianLibaoLayer() override;

    void setEnterLayer(int tag) { m_enterLayer = tag; }
    void setCallBack(std::function<void()> callback) { m_callback = std::move(callback); }
    template <class T>
    void setCallBack(T* target, void (T::*method)()) {
        setCallBack([target, method] { (target->*method)(); });
    }

    void onlibaoBtnCallback();
    void onCloseBtnCallback();
    void buyLibaoSuccess(eng::Ref*);
    void buyLibaoFailed(eng::Ref*);
    void onBack() override;
    void onEnter() override;
    void onExit() override;

    int getType() const { return m_type; }
    int getProductCode() const;

private:
    bool initWithType(int type);
    // Removes the offer and then runs the callback, once.
    void close();

    int m_type = 4;
    int m_enterLayer = -1;
    bool m_closed = false;
    std::function<void()> m_callback;
};
