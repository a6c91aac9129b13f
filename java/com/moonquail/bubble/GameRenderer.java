package com.moonquail.bubble;

/** The game library's renderer entry, driven by the activity's GL thread. */
public final class GameRenderer {
    private GameRenderer() {}

    /** The surface exists (first start) or was made again (GL context lost); size in pixels. */
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeTouchDown(float x, float y);
    public static native void nativeTouchMove(float x, float y);
    public static native void nativeTouchUp(float x, float y);
    public static native void nativeBackKey();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
