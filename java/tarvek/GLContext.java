package tarvek;

/**
 * A GLX rendering context: for the X window of a Java component, for a child
 * window of its own inside it, or offscreen in a GLX pixmap.
 *
 * <p>Set the wanted features, then {@link #open()}. The open leaves the context
 * current on the calling thread and writes the granted features and the native
 * handles back into this object. The native methods are public for programs
 * that drive the handles themselves; most programs use the Java methods around
 * them.
 */
public class GLContext {
    static {
        NativeLibraries.load("TarvekKoxGljJNI");
    }

    /** When true at an open, the native library reports what it does. */
    public static boolean gljNativeDebug = false;

    // Request fields, read by the open; the feature fields receive what was granted.
    boolean offScreenRenderer;
    boolean doubleBuffer = true;
    boolean stereoView;
    boolean rgba = true;
    int stencilBits;
    int accumSize;
    int createwinw = 1;
    int createwinh = 1;
    boolean createOwnWindow;
    int sharedGLContextNative;
    int windowHandle;

    // Handles written by the open and cleared by the destroy.
    int pixmapHandle;
    int displayHandle;
    int glContext;
    int pData;

    /** A context description with the defaults (double-buffered RGBA); nothing is opened. */
    public GLContext() {
    }

    // ------------------------------------------------------------------
    // Native library information

    /** The version text of the native context library. */
    public static String getNativeVersion() {
        return gljGetNativeLibVersionNative();
    }

    /** The vendor text of the native context library. */
    public static String getNativeVendor() {
        return gljGetNativeLibVendorNative();
    }

    /**
     * Whether the GL's lookup gives an address for the named entry point, for
     * example "glTexImage3DEXT". Some GL libraries hand out an address for any
     * name; whether the GL really supports the function is told by its version
     * and extension strings.
     */
    public static boolean isFunctionAvailable(String name) {
        return gljTestGLProc(name, false);
    }

    /** True when this build uses the JNI 1.2 libraries (-Dtarvek.jni12=true). */
    public static boolean isJni12() {
        return NativeLibraries.JNI12;
    }

    // ------------------------------------------------------------------
    // Natives

    public static native String gljGetNativeLibVersionNative();

    public static native String gljGetNativeLibVendorNative();

    /** Writes the GL and JNI type sizes to standard error; true when they fit together. */
    public static native boolean gljCheckGLTypesNative();

    /** Whether the resolver finds the named entry point; verbose reports the lookup. */
    public static native boolean gljTestGLProc(String name, boolean verbose);

    public native boolean openOpenGLNative();

    public native boolean gljMakeCurrentNative(int display, int drawable, int context);

    public native boolean gljFreeNative(int display, int drawable, int context);

    public native boolean gljSwapNative(int display, int drawable, int context, boolean doubleBuffer);

    public native void gljResizeNative(boolean resize, int display, int window, int width, int height);

    public native boolean gljIsContextCurrentNative(int context);

    public native boolean gljDestroyNative();

    public native void gljReadPixelGL2AWT(int x, int y, int width, int height, int format, int type,
            int buffer, byte[] pixels);

    public native void gljReadPixelGL2AWT(int x, int y, int width, int height, int format, int type,
            int buffer, byte[] pixels, int[] argb);

    public native void gljCpyOffScrnImg2Buffer(int width, int height, int format, int[] dest);

    public native void gljCpyOffScrnImg2Buffer(int width, int height, int format, byte[] dest);
}
