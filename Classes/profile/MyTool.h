#pragma once
// The game's only bridge to the app's Java side: identity, leaving, real-money charges, analytics
// and sharing go out through static Java methods; the Java side's answers come back through the
// callbacks below (the JNI exports in jni/ call them on the game's thread). A Java method that is
// missing makes its call a logged no-op; the identifier then reads as empty.
#include <string>

class MyTool {
public:
    static constexpr const char* kToolsClass = "com/moonquail/bubble/myTools";
    static constexpr const char* kActivityClass = "com/moonquail/bubble/bubble";

    // One entry of the product table: what the Java side charges for a product index.
    struct Product {
        std::string code;  // empty for an unknown index
        int price = 0;     // CNY
        int amount = 0;    // in-game amount reported to analytics
    };
    static Product product(int index);

    // --- calls out -----------------------------------------------------------------------------
    static std::string getIdentifier();
    static std::string getIMEI();
    static void moreGame();
    static void backGame();
    static void onChargeRequestTD(const std::string& orderId, const std::string& productCode, double price,
                                  const std::string& currency, double amount, const std::string& payType);
    static void onChargeSuccessTD(const std::string& orderId);
    static void onPurchaseTD(const std::string& item, int count, double price);
    static void onUseTD(const std::string& item, int count);
    static void onMissionEventTD(const std::string& mission, int state);
    // target 1 friends, 2 moments.
    static void shareToWX(const std::string& text, int target);
    // Starts a real-money purchase of the product for the screen `listener`, which alone hears
    // "BuySuccess" or "BuyFailed" (the profile's purchase coordinator). False when refused.
    static bool sendSMS(int index, const void* listener);
    // The charge itself: reports the request to analytics and asks the Java side to charge. False
    // when the Java side cannot charge. Called by the purchase coordinator once the order is stored.
    static bool requestCharge(const std::string& orderId, int index);
    // Whether the Java side has taken the money for an order: 1 paid, 0 not paid, 2 still running,
    // -1 when it cannot tell.
    static int checkOrder(const std::string& orderId);
    // One analytics event by kind (see the table in the source).
    static void sendDataToBI(int kind, const std::string& name, const std::string& deviceId, const std::string& a,
                             const std::string& b, const std::string& c);

    // Offered to the callers, doing nothing (no channel uses them).
    template <class... Args> static void setAccountTD(Args&&...) {}
    template <class... Args> static void onInitCpa(Args&&...) {}
    template <class... Args> static void onRegisterCpa(Args&&...) {}
    template <class... Args> static void onLoginCpa(Args&&...) {}
    template <class... Args> static void onPayCpa(Args&&...) {}
    template <class... Args> static void showBanner(Args&&...) {}
    template <class... Args> static void hideBanner(Args&&...) {}
    template <class... Args> static void showInterstitial(Args&&...) {}
    template <class... Args> static void closeInterstital(Args&&...) {}
    template <class... Args> static void initInterstitial(Args&&...) {}
    template <class... Args> static void shareToSina(Args&&...) {}
    template <class... Args> static void levelData(Args&&...) {}
    template <class... Args> static void userPay(Args&&...) {}
    template <class... Args> static void userBuy(Args&&...) {}
    template <class... Args> static void userUse(Args&&...) {}
    template <class... Args> static void shareOver(Args&&...) {}

    // --- callbacks from the Java side ---------------------------------------------------------
    // The end of the pending purchase (1 paid, anything else failed).
    static void buyFinish(int result);
    // The end of a named order; an answer for another order than the pending one credits nothing.
    static void buyFinish(const std::string& orderId, int result);
    // 1 switches music and sound effects on, anything else off.
    static void isMusicPlay(int on);
    static void needWhichSDK(int sdk);
    // The distribution channel and the Java side's order number.
    static void getNameAndIndex(const std::string& name, const std::string& index);
    static void shareFinished(int result);
};
