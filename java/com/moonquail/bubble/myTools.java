package com.moonquail.bubble;

import com.moonquail.bubble.desktop.DesktopSide;

/**
 * What the game asks of the app: the device identifier, analytics and sharing. The answers come
 * back through the native methods, from any thread (the game runs them on its own).
 */
public final class myTools {
    private myTools() {}

    public static String getIdentifier() {
        return DesktopSide.get().deviceId();
    }

    public static void onChargeRequest(String orderId, String productCode, double price, String currency, double amount,
                                       String payType) {
        DesktopSide.get().chargeRequested(orderId, productCode, price);
        DesktopSide.get().analytics("onChargeRequest", orderId, productCode, price, currency, amount, payType);
    }

    public static void onChargeSuccess(String orderId) {
        DesktopSide.get().analytics("onChargeSuccess", orderId);
    }

    public static void onPurchase(String item, int count, double price) {
        DesktopSide.get().analytics("onPurchase", item, count, price);
    }

    public static void onUse(String item, int count) {
        DesktopSide.get().analytics("onUse", item, count);
    }

    public static void onMissionEvent(String mission, int state) {
        DesktopSide.get().analytics("onMissionEvent", mission, state);
    }

    public static void SendImgToWX(String text, int target) {
        DesktopSide.get().share(text, target);
    }

    /** 1 paid, 0 not paid, 2 still running. */
    public static int checkOrder(String orderId) {
        return DesktopSide.get().orderState(orderId);
    }

    public static native void buyFinish(int result);
    public static native void buyFinishOrder(String orderId, int result);
    public static native void isMusicPlay(int on);
    public static native void needWhichSDK(int sdk);
    public static native void chongzhiPhoto(String channel, String orderNumber);
    public static native void shareOver(int result);
}
