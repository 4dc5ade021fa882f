package tarvek;

/**
 * The tests' own X connection: windows with a visual of their choice and the
 * pixels the X server holds for a window.
 */
final class XWindowFixture {
    static {
        System.load(ChildJvm.fixture("libTarvekTestX.so"));
    }

    private XWindowFixture() {
    }

    static native boolean open();

    static native int rootWindow();

    /** The visual GLX chooses for an RGBA request, double-buffered or not. */
    static native int chosenVisual(boolean doubleBuffer);

    /** A mapped top-level window whose visual is not the chosen one; 0 when there is none. */
    static native int createWindowOfOtherVisual(int width, int height);

    /** A mapped top-level window of class InputOnly; 0 when the server refuses. */
    static native int createInputOnlyWindow(int width, int height);

    /** The GLX extension string of the default screen. */
    static native String glxExtensions();

    static native int visualOf(int window);

    static native int[] childrenOf(int window);

    /** {width, height, depth} of a window or pixmap, or null when it is neither. */
    static native int[] geometryOf(int drawable);

    /** A GLX attribute of the current context's configuration, -1 when none is current. */
    static native int currentConfig(int glxAttribute);

    /** 0xRRGGBB values, top row first; null when the server refuses. */
    static native int[] pixels(int window, int x, int y, int width, int height);

    static native void resizeWindow(int window, int width, int height);

    static native void destroyWindow(int window);
}
