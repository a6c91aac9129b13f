package com.moonquail.bubble;

import com.moonquail.bubble.desktop.DesktopSide;

/** The activity's side of the game: charges, the more-games page and leaving. */
public final class bubble {
    private bubble() {}

    public static void sendSMS(int index) {
        DesktopSide.get().charge(index);
    }

    public static void myMoreGame() {
        DesktopSide.get().log("more games: nothing to show on the desktop");
    }

    public static void bubbleStop() {
        DesktopSide.get().askToLeave();
    }
}
