package com.moonquail.bubble.desktop;

import com.moonquail.bubble.GameRenderer;

/**
 * The desktop activity: loads the game library into this JVM, lets the library open the window,
 * and drives the frames as the phone's GL thread would. Takes the desktop program's flags.
 */
public final class DesktopActivity {
    private DesktopActivity() {}

    /** 0 run, 1 the usage was printed, 2 the flags are wrong (the usage was printed). */
    static native int nativeConfigure(String[] args);
    /** The surface size in pixels once the window is open (or the headless size); null when it cannot open. */
    static native int[] nativeOpenWindow();
    /** One frame, with the window's events; false once the window closed or the last frame was shown. */
    static native boolean nativeFrame();
    /** Closes the window; the exit status. */
    static native int nativeClose();
    /** The index of the button chosen, or -1 when no dialog can be shown. */
    static native int nativeAsk(String title, String text, String[] buttons);
    static native String nativeDataDir();
    /** Ends the frame loop after the current frame. */
    static native void nativeLeave();

    public static void main(String[] args) {
        String library = System.getProperty("bubble.library");
        if (library != null) System.load(library);
        else System.loadLibrary("bubblegame");
        int configured = nativeConfigure(args);
        if (configured != 0) System.exit(configured == 1 ? 0 : 2);
        DesktopSide side = DesktopSide.start(nativeDataDir(), option(args, "--purchases", "ask"));
        int[] size = nativeOpenWindow();
        if (size == null) System.exit(1);
        GameRenderer.nativeInit(size[0], size[1]);
        side.announce();
        while (nativeFrame()) {
        }
        int status = nativeClose();
        side.stop();
        System.exit(status);
    }

    static String option(String[] args, String name, String fallback) {
        for (int i = 0; i + 1 < args.length; ++i)
            if (args[i].equals(name)) return args[i + 1];
        return fallback;
    }
}
