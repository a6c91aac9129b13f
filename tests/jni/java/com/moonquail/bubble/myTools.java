package com.moonquail.bubble;

import java.util.ArrayList;
import java.util.List;

/** A scripted stand-in for the app's tools class: records every call, answers what the test set. */
public final class myTools {
    private myTools() {}

    private static final List<String> calls = new ArrayList<>();
    static String identifier = "fake-device";
    static int orderState = 1;
    static String lastOrder = "";

    static synchronized void record(String call) {
        calls.add(call);
    }

    /** The calls recorded since the last take, one per line. */
    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static synchronized void script(String what, String value) {
        if (what.equals("identifier")) identifier = value;
        else if (what.equals("orderState")) orderState = Integer.parseInt(value);
    }

    public static String getIdentifier() {
        record("getIdentifier()");
        return identifier;
    }

    public static void onChargeRequest(String orderId, String code, double price, String currency, double amount, String payType) {
        lastOrder = orderId;
        record("onChargeRequest(" + orderId + "," + code + "," + price + "," + currency + "," + amount + "," + payType + ")");
    }

    public static void onChargeSuccess(String orderId) {
        record("onChargeSuccess(" + orderId + ")");
    }

    public static void onPurchase(String item, int count, double price) {
        record("onPurchase(" + item + "," + count + "," + price + ")");
    }

    public static void onUse(String item, int count) {
        record("onUse(" + item + "," + count + ")");
    }

    public static void onMissionEvent(String mission, int state) {
        record("onMissionEvent(" + mission + "," + state + ")");
    }

    public static void SendImgToWX(String text, int target) {
        record("SendImgToWX(" + text + "," + target + ")");
    }

    public static int checkOrder(String orderId) {
        record("checkOrder(" + orderId + ")");
        return orderState;
    }

    /** Every callback once, on this thread or on a thread of its own (as SDKs answer). */
    public static void driveCallbacks(boolean otherThread) throws InterruptedException {
        Runnable all = () -> {
            isMusicPlay(2);
            needWhichSDK(2);
            chongzhiPhoto("渠道😀", "no. 7");
            shareOver(1);
            buyFinish(0);
            buyFinishOrder("nobody's order", 1);
        };
        if (!otherThread) {
            all.run();
            return;
        }
        Thread t = new Thread(all, "sdk-callbacks");
        t.start();
        t.join();
    }

    public static native void buyFinish(int result);
    public static native void buyFinishOrder(String orderId, int result);
    public static native void isMusicPlay(int on);
    public static native void needWhichSDK(int sdk);
    public static native void chongzhiPhoto(String channel, String orderNumber);
    public static native void shareOver(int result);
}
