package com.moonquail.bubble;

/** A scripted stand-in for the activity class: a charge is answered twice from another thread. */
public final class bubble {
    private bubble() {}

    static int answer = 1;

    public static void sendSMS(int index) {
        myTools.record("sendSMS(" + index + ")");
        final String order = myTools.lastOrder;
        final int result = answer;
        // An SDK that reports twice: the second answer must credit nothing.
        Thread t = new Thread(() -> {
            myTools.buyFinishOrder(order, result);
            myTools.buyFinishOrder(order, result);
        }, "sdk-charge");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public static void myMoreGame() {
        myTools.record("myMoreGame()");
    }

    public static void bubbleStop() {
        myTools.record("bubbleStop()");
    }
}
