package tarvek;

/**
 * A GLX rendering context: for the X window of a Java component, for a child
 * window of its own inside it, or offscreen in a GLX pixmap.
 *
 * <p>Set the wanted features, then {@link #open()}. The open leaves the context
 * current on the calling thread and writes the granted features and the native
 * handles back into this object. The native methods are public for programs
 * that drive the handles themselves; most programs use the Java methods around
 * them:
 *
 * <pre>
 * try (GLContext context = new GLContext().setOffscreen(true).setSize(256, 256)) {
 *     if (!context.open())
 *         throw new IllegalStateException("no GL context");
 *     gl.glClearColor(1f, 0f, 0f, 1f);
 *     gl.glClear(GLEnum.GL_COLOR_BUFFER_BIT);
 *     int[] argb = context.readARGB(0, 0, 256, 256);
 * }
 * </pre>
 *
 * <p>A context is current on at most one thread: {@link #makeCurrent()} fails
 * while another thread holds it, so a thread that is done with a frame calls
 * {@link #release()}. Failures are reported as false results, with a diagnostic
 * line of the native library on standard error.
 */
public class GLContext implements AutoCloseable {
    static {
        NativeLibraries.load("TarvekKoxGljJNI");
    }

    /** The largest width or height of an X window or pixmap. */
    public static final int MAX_SIZE = 65535;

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
    // Wanted features; after an open the getters tell what was granted

    /** Asks for a double-buffered visual. */
    public GLContext setDoubleBuffer(boolean wanted) {
        requireClosed();
        doubleBuffer = wanted;
        return this;
    }

    public boolean isDoubleBuffer() {
        return doubleBuffer;
    }

    /** Asks for stereo buffers. */
    public GLContext setStereo(boolean wanted) {
        requireClosed();
        stereoView = wanted;
        return this;
    }

    public boolean isStereo() {
        return stereoView;
    }

    /** Asks for an RGBA visual; false accepts colour index. */
    public GLContext setRgba(boolean wanted) {
        requireClosed();
        rgba = wanted;
        return this;
    }

    public boolean isRgba() {
        return rgba;
    }

    /** Asks for at least this many stencil bits. */
    public GLContext setStencilBits(int bits) {
        requireClosed();
        stencilBits = bits;
        return this;
    }

    public int getStencilBits() {
        return stencilBits;
    }

    /**
     * Asks for at least this many bits in each accumulation channel. After an
     * open, {@link #getAccumSize()} tells the sum of the four channels.
     */
    public GLContext setAccumSize(int bitsPerChannel) {
        requireClosed();
        accumSize = bitsPerChannel;
        return this;
    }

    public int getAccumSize() {
        return accumSize;
    }

    /** Renders into an offscreen GLX pixmap of {@link #setSize} instead of a window. */
    public GLContext setOffscreen(boolean offscreen) {
        requireClosed();
        offScreenRenderer = offscreen;
        return this;
    }

    public boolean isOffscreen() {
        return offScreenRenderer;
    }

    /**
     * Size of an own child window or of the offscreen pixmap.
     *
     * @throws IllegalArgumentException when width or height is not within 1 to {@link #MAX_SIZE}
     */
    public GLContext setSize(int width, int height) {
        requireClosed();
        checkSize(width, height);
        createwinw = width;
        createwinh = height;
        return this;
    }

    public int getWidth() {
        return createwinw;
    }

    public int getHeight() {
        return createwinh;
    }

    /**
     * Starts with a child window of its own inside the given window. The open
     * also moves to one when the given window cannot take the context; after
     * an open this tells whether an own window is used.
     */
    public GLContext setOwnWindow(boolean own) {
        requireClosed();
        createOwnWindow = own;
        return this;
    }

    public boolean isOwnWindow() {
        return createOwnWindow;
    }

    /**
     * The X window to render into (for an AWT component see
     * {@link AWTBridge#windowOf}); after an open, the drawable the context is
     * bound to: that window, the own child window, or the GLX pixmap.
     */
    public GLContext setWindowHandle(int xWindow) {
        requireClosed();
        windowHandle = xWindow;
        return this;
    }

    public int getWindowHandle() {
        return windowHandle;
    }

    /** Shares display lists with an open context; null for none. */
    public GLContext setShareWith(GLContext other) {
        requireClosed();
        if (other != null && !other.isOpen())
            throw new IllegalArgumentException("the context to share with is not open");
        sharedGLContextNative = other == null ? 0 : other.glContext;
        return this;
    }

    // ------------------------------------------------------------------
    // Handles

    /** True between a successful {@link #open()} and {@link #destroy()}. */
    public boolean isOpen() {
        return glContext != 0;
    }

    /** The library's handle of the context's own X connection; 0 when not open. */
    public int getDisplayHandle() {
        return displayHandle;
    }

    /** The library's handle of the GLX context; 0 when not open. */
    public int getContextHandle() {
        return glContext;
    }

    /** The X pixmap behind an offscreen context; 0 otherwise. */
    public int getPixmapHandle() {
        return pixmapHandle;
    }

    // ------------------------------------------------------------------
    // Operations

    /**
     * Creates the context on an X connection of its own and leaves it current
     * on the calling thread. False when no visual, drawable and context could
     * be found; the fields then stay as they were.
     *
     * @throws IllegalStateException when this context is open already
     */
    public boolean open() {
        requireClosed();
        return openOpenGLNative();
    }

    /** Makes the context current on the calling thread; false while another thread holds it. */
    public boolean makeCurrent() {
        return gljMakeCurrentNative(displayHandle, windowHandle, glContext);
    }

    /** Releases whatever context is current on the calling thread. */
    public boolean release() {
        return gljFreeNative(displayHandle, windowHandle, glContext);
    }

    /**
     * Shows the back buffer, or waits for GL to finish a single-buffered frame;
     * false when the X server refused the swap (a drawable that is gone).
     */
    public boolean swap() {
        return gljSwapNative(displayHandle, windowHandle, glContext, doubleBuffer);
    }

    /**
     * Resizes an own child window; for other drawables it only waits for GL.
     *
     * @throws IllegalArgumentException when width or height is not within 1 to {@link #MAX_SIZE}
     */
    public void resize(int width, int height) {
        checkSize(width, height);
        boolean own = createOwnWindow && !offScreenRenderer && isOpen();
        gljResizeNative(own, displayHandle, windowHandle, width, height);
        if (own) {
            createwinw = width;
            createwinh = height;
        }
    }

    /** Whether this context is the one current on the calling thread. */
    public boolean isCurrent() {
        return isOpen() && gljIsContextCurrentNative(glContext);
    }

    /**
     * Destroys the context, its offscreen pixmap and its X connection; afterwards
     * no context is current on the calling thread. False when it is not open or
     * another thread has it current.
     */
    public boolean destroy() {
        return gljDestroyNative();
    }

    /** Destroys the context when it is open. */
    @Override
    public void close() {
        if (isOpen())
            destroy();
    }

    // ------------------------------------------------------------------
    // Readback

    /**
     * Reads a rectangle of the current context's picture as 0xAARRGGBB ints,
     * top row first, as Java images hold them; from the back buffer of a
     * double-buffered context, else from the front buffer.
     *
     * @throws IllegalArgumentException when width or height is negative, x + width or
     *         y + height overflows an int, or the pixels do not fit into a Java array
     */
    public int[] readARGB(int x, int y, int width, int height) {
        checkRectangle(x, y, width, height);
        long count = (long) width * height;
        if (count * 4 > Integer.MAX_VALUE)
            throw new IllegalArgumentException("a read of " + width + " x " + height + " pixels does not fit into an array");
        int[] argb = new int[(int) count];
        byte[] bytes = new byte[(int) count * 4];
        gljReadPixelGL2AWT(x, y, width, height, GLEnum.GL_RGBA, GLEnum.GL_UNSIGNED_BYTE,
                doubleBuffer ? GLEnum.GL_BACK : GLEnum.GL_FRONT, bytes, argb);
        return argb;
    }

    /**
     * Reads a rectangle of the current context's picture as GL gives it, bottom row first.
     *
     * @throws IllegalArgumentException when width or height is negative, or x + width or
     *         y + height overflows an int
     */
    public void readPixels(int x, int y, int width, int height, int format, int type, int buffer,
            byte[] pixels) {
        checkRectangle(x, y, width, height);
        gljReadPixelGL2AWT(x, y, width, height, format, type, buffer, pixels);
    }

    private static void checkSize(int width, int height) {
        if (width < 1 || width > MAX_SIZE)
            throw new IllegalArgumentException("width " + width + " is not within 1 to " + MAX_SIZE);
        if (height < 1 || height > MAX_SIZE)
            throw new IllegalArgumentException("height " + height + " is not within 1 to " + MAX_SIZE);
    }

    // GL takes the far edges as ints; an overflow would wrap into the drawable.
    private static void checkRectangle(int x, int y, int width, int height) {
        if (width < 0)
            throw new IllegalArgumentException("width " + width + " is negative");
        if (height < 0)
            throw new IllegalArgumentException("height " + height + " is negative");
        if ((long) x + width > Integer.MAX_VALUE)
            throw new IllegalArgumentException("x " + x + " + width " + width + " overflows an int");
        if ((long) y + height > Integer.MAX_VALUE)
            throw new IllegalArgumentException("y " + y + " + height " + height + " overflows an int");
    }

    private void requireClosed() {
        if (isOpen())
            throw new IllegalStateException("the context is open");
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
