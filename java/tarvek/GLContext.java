package tarvek;

import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.lang.ref.Cleaner;
import java.lang.ref.SoftReference;
import java.util.concurrent.atomic.AtomicReference;
import java.util.Objects;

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
 *     context.open();
 *     gl.glClearColor(1f, 0f, 0f, 1f);
 *     gl.glClear(GLEnum.GL_COLOR_BUFFER_BIT);
 *     int[] argb = context.readARGB(0, 0, 256, 256);
 * }
 * </pre>
 *
 * <p>A context is current on at most one thread: {@link #makeCurrent()} returns
 * false while another thread holds it, so a thread that is done with a frame
 * calls {@link #release()}. Failures a program cannot go on from (an open that
 * finds no way to render, a make-current of a destroyed context, a close that
 * cannot destroy) throw a {@link GLException} that says why; the native
 * library also writes its diagnostic line on standard error.
 *
 * <p>A context opened with {@link #open()} that becomes unreachable while open
 * is destroyed after garbage collection, with its X connection, windows and
 * pixmap, and what the GL library keeps for it. While a live thread still has
 * it current, it is not torn down under that thread: it goes once that thread
 * has released it, made another context current, or ended. A program that
 * needs its resources back at a known time calls {@link #destroy()} or
 * {@link #close()}.
 */
public class GLContext implements AutoCloseable {
    static {
        NativeLibraries.load("TarvekKoxGljJNI");
    }

    /** The largest width or height of an X window or pixmap. */
    public static final int MAX_SIZE = 65535;

    /** When true at an open, the native library reports on standard error what it does. */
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

    // Requests of a GL version, profile, flags and buffers, read by the open
    // after the fields above (takeRequestOf copies every request field); 0 and false ask for nothing. The profile is the
    // GLX profile bit (1 core, 2 compatibility).
    int requestMajorVersion;
    int requestMinorVersion;
    int requestProfile;
    boolean requestDebug;
    boolean requestForwardCompatible;
    int requestSamples;
    int requestDepthBits;

    // What the GL granted, written by every successful open.
    int grantedMajorVersion;
    int grantedMinorVersion;
    int grantedProfile;
    boolean grantedDebug;
    boolean grantedForwardCompatible;
    int grantedSamples;
    int grantedDepthBits;

    // Reclaims the open of open() if this object is dropped; null while closed.
    private ContextReclaimer.Handles reclaim;
    private Cleaner.Cleanable reclaiming;

    /** A context description with the defaults (double-buffered RGBA); nothing is opened. */
    public GLContext() {
    }

    // Takes over every request of another context, the features as asked and
    // the version, profile, flags and buffers; an open overwrites the features
    // with what was granted, so a component that reopens asks from a copy.
    void takeRequestOf(GLContext from) {
        offScreenRenderer = from.offScreenRenderer;
        doubleBuffer = from.doubleBuffer;
        stereoView = from.stereoView;
        rgba = from.rgba;
        stencilBits = from.stencilBits;
        accumSize = from.accumSize;
        createwinw = from.createwinw;
        createwinh = from.createwinh;
        createOwnWindow = from.createOwnWindow;
        sharedGLContextNative = from.sharedGLContextNative;
        windowHandle = from.windowHandle;
        requestMajorVersion = from.requestMajorVersion;
        requestMinorVersion = from.requestMinorVersion;
        requestProfile = from.requestProfile;
        requestDebug = from.requestDebug;
        requestForwardCompatible = from.requestForwardCompatible;
        requestSamples = from.requestSamples;
        requestDepthBits = from.requestDepthBits;
    }

    // ------------------------------------------------------------------
    // Wanted features; after an open the getters tell what was granted

    /**
     * Asks for a double-buffered visual (the default).
     *
     * @param wanted whether to ask for it
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setDoubleBuffer(boolean wanted) {
        requireClosed();
        doubleBuffer = wanted;
        return this;
    }

    /**
     * Whether double buffering is asked for, or after an open, granted.
     *
     * @return true for double buffering
     */
    public boolean isDoubleBuffer() {
        return doubleBuffer;
    }

    /**
     * Asks for stereo buffers.
     *
     * @param wanted whether to ask for them
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setStereo(boolean wanted) {
        requireClosed();
        stereoView = wanted;
        return this;
    }

    /**
     * Whether stereo is asked for, or after an open, granted.
     *
     * @return true for stereo buffers
     */
    public boolean isStereo() {
        return stereoView;
    }

    /**
     * Asks for an RGBA visual (the default); false accepts colour index.
     *
     * @param wanted whether to ask for RGBA
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setRgba(boolean wanted) {
        requireClosed();
        rgba = wanted;
        return this;
    }

    /**
     * Whether RGBA is asked for, or after an open, granted.
     *
     * @return true for RGBA, false for colour index
     */
    public boolean isRgba() {
        return rgba;
    }

    /**
     * Asks for at least this many stencil bits.
     *
     * @param bits the least stencil size
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setStencilBits(int bits) {
        requireClosed();
        stencilBits = bits;
        return this;
    }

    /**
     * The stencil size asked for, or after an open, granted.
     *
     * @return bits of stencil
     */
    public int getStencilBits() {
        return stencilBits;
    }

    /**
     * Asks for at least this many bits in each accumulation channel. After an
     * open, {@link #getAccumSize()} tells the sum of the four channels.
     *
     * @param bitsPerChannel the least size of each channel
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setAccumSize(int bitsPerChannel) {
        requireClosed();
        accumSize = bitsPerChannel;
        return this;
    }

    /**
     * The accumulation size asked for per channel, or after an open, the
     * granted sum of the four channels.
     *
     * @return bits of accumulation buffer
     */
    public int getAccumSize() {
        return accumSize;
    }

    /**
     * Renders into an offscreen GLX pixmap of {@link #setSize} instead of a window.
     *
     * @param offscreen whether to render offscreen
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setOffscreen(boolean offscreen) {
        requireClosed();
        offScreenRenderer = offscreen;
        return this;
    }

    /**
     * Whether the context renders offscreen.
     *
     * @return true for an offscreen pixmap
     */
    public boolean isOffscreen() {
        return offScreenRenderer;
    }

    /**
     * Size of an own child window or of the offscreen pixmap.
     *
     * @param width width in pixels
     * @param height height in pixels
     * @return this context
     * @throws IllegalStateException when the context is open
     * @throws IllegalArgumentException when width or height is not within 1 to {@link #MAX_SIZE}
     */
    public GLContext setSize(int width, int height) {
        requireClosed();
        checkSize(width, height);
        createwinw = width;
        createwinh = height;
        return this;
    }

    /**
     * Width of an own child window or of the offscreen pixmap.
     *
     * @return width in pixels
     */
    public int getWidth() {
        return createwinw;
    }

    /**
     * Height of an own child window or of the offscreen pixmap.
     *
     * @return height in pixels
     */
    public int getHeight() {
        return createwinh;
    }

    /**
     * Starts with a child window of its own inside the given window. The open
     * also moves to one when the given window cannot take the context; after
     * an open this tells whether an own window is used.
     *
     * @param own whether to start with an own child window
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setOwnWindow(boolean own) {
        requireClosed();
        createOwnWindow = own;
        return this;
    }

    /**
     * Whether an own child window is asked for, or after an open, used.
     *
     * @return true for an own child window
     */
    public boolean isOwnWindow() {
        return createOwnWindow;
    }

    /**
     * The X window to render into (for an AWT component see
     * {@link AWTBridge#windowOf}); after an open, the drawable the context is
     * bound to: that window, the own child window, or the GLX pixmap.
     *
     * @param xWindow the X window id
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setWindowHandle(int xWindow) {
        requireClosed();
        windowHandle = xWindow;
        return this;
    }

    /**
     * The X window given, or after an open, the drawable the context is bound to.
     *
     * @return an X window or GLX pixmap id
     */
    public int getWindowHandle() {
        return windowHandle;
    }

    /**
     * Shares display lists with an open context.
     *
     * @param other the context to share with; null for none
     * @return this context
     * @throws IllegalArgumentException when the other context is not open
     * @throws IllegalStateException when this context is open
     */
    public GLContext setShareWith(GLContext other) {
        requireClosed();
        if (other != null && !other.isOpen())
            throw new IllegalArgumentException("the context to share with is not open");
        sharedGLContextNative = other == null ? 0 : other.glContext;
        return this;
    }

    // ------------------------------------------------------------------
    // GL version, profile, flags and buffers; after an open the getters tell
    // what the GL granted

    /** An OpenGL profile of version 3.2 and later. */
    public enum Profile {
        /** Only what the version's core specification keeps. */
        CORE(1),
        /** All of OpenGL, the removed features included. */
        COMPATIBILITY(2);

        private final int bit;

        Profile(int bit) {
            this.bit = bit;
        }

        static Profile ofBit(int bit) {
            for (Profile p : values())
                if (p.bit == bit)
                    return p;
            return null;
        }
    }

    // The least minor version past the last of each major version OpenGL had.
    private static final int[] MINOR_VERSIONS = {0, 6, 2, 4, 7};

    /**
     * Asks for a context of this OpenGL version or a later one that is
     * compatible with it. The open never settles for less: a version the GL
     * refuses makes {@link #open()} throw.
     *
     * @param major the major version, 1 to 4
     * @param minor the minor version: 1.0 to 1.5, 2.0 and 2.1, 3.0 to 3.3, 4.0 to 4.6
     * @return this context
     * @throws IllegalArgumentException when OpenGL never had that version, or a
     *         core profile is asked for and the version is below 3.2
     * @throws IllegalStateException when the context is open
     */
    public GLContext setGLVersion(int major, int minor) {
        requireClosed();
        if (major < 1 || major >= MINOR_VERSIONS.length || minor < 0 || minor >= MINOR_VERSIONS[major])
            throw new IllegalArgumentException("OpenGL never had a version " + major + "." + minor
                    + ": the versions are 1.0 to 1.5, 2.0 and 2.1, 3.0 to 3.3 and 4.0 to 4.6");
        requireCoreVersion(requestProfile, major, minor);
        requestMajorVersion = major;
        requestMinorVersion = minor;
        return this;
    }

    /**
     * Asks for a profile. A core profile without a version asks for 3.2 or later.
     *
     * @param profile the profile; null asks for none
     * @return this context
     * @throws IllegalArgumentException when the core profile is asked for with a
     *         version below 3.2
     * @throws IllegalStateException when the context is open
     */
    public GLContext setProfile(Profile profile) {
        requireClosed();
        int bit = profile == null ? 0 : profile.bit;
        requireCoreVersion(bit, requestMajorVersion, requestMinorVersion);
        requestProfile = bit;
        return this;
    }

    private static void requireCoreVersion(int profile, int major, int minor) {
        if (profile == Profile.CORE.bit && major != 0 && major * 10 + minor < 32)
            throw new IllegalArgumentException("OpenGL " + major + "." + minor
                    + " has no core profile: it came with 3.2");
    }

    /**
     * Asks for a debug context.
     *
     * @param debug whether to ask for one
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setDebug(boolean debug) {
        requireClosed();
        requestDebug = debug;
        return this;
    }

    /**
     * Asks for a forward-compatible context, one without the features its
     * version deprecates.
     *
     * @param forwardCompatible whether to ask for one
     * @return this context
     * @throws IllegalStateException when the context is open
     */
    public GLContext setForwardCompatible(boolean forwardCompatible) {
        requireClosed();
        requestForwardCompatible = forwardCompatible;
        return this;
    }

    /**
     * Asks for a multisampled visual with at least this many samples a pixel.
     *
     * @param samples the least number of samples; 0 asks for none
     * @return this context
     * @throws IllegalArgumentException when samples is negative
     * @throws IllegalStateException when the context is open
     */
    public GLContext setSamples(int samples) {
        requireClosed();
        if (samples < 0)
            throw new IllegalArgumentException("samples " + samples + " is negative");
        requestSamples = samples;
        return this;
    }

    /**
     * Asks for a visual with at least this many depth bits.
     *
     * @param bits the least depth size, 0 to 32; 0 asks for no more than any visual has
     * @return this context
     * @throws IllegalArgumentException when bits is not within 0 to 32
     * @throws IllegalStateException when the context is open
     */
    public GLContext setDepthBits(int bits) {
        requireClosed();
        if (bits < 0 || bits > 32)
            throw new IllegalArgumentException("depth bits " + bits + " is not within 0 to 32");
        requestDepthBits = bits;
        return this;
    }

    // Whether an open succeeded: the GL has a version from 1.0 on.
    private boolean granted() {
        return grantedMajorVersion != 0;
    }

    /**
     * The OpenGL major version the GL granted at the last open; before one, the one asked for.
     *
     * @return the major version; 0 when none is asked for and no open succeeded
     */
    public int getGLMajorVersion() {
        return granted() ? grantedMajorVersion : requestMajorVersion;
    }

    /**
     * The OpenGL minor version the GL granted at the last open; before one, the one asked for.
     *
     * @return the minor version
     */
    public int getGLMinorVersion() {
        return granted() ? grantedMinorVersion : requestMinorVersion;
    }

    /**
     * The profile the GL granted at the last open (a context below 3.2 has all
     * of OpenGL, {@link Profile#COMPATIBILITY}); before one, the one asked for.
     *
     * @return the profile; null when none is asked for and no open succeeded
     */
    public Profile getProfile() {
        return Profile.ofBit(granted() ? grantedProfile : requestProfile);
    }

    /**
     * Whether the context the GL granted at the last open is a debug context;
     * before one, whether one is asked for.
     *
     * @return true for a debug context
     */
    public boolean isDebug() {
        return granted() ? grantedDebug : requestDebug;
    }

    /**
     * Whether the context the GL granted at the last open is forward-compatible;
     * before one, whether that is asked for.
     *
     * @return true for a forward-compatible context
     */
    public boolean isForwardCompatible() {
        return granted() ? grantedForwardCompatible : requestForwardCompatible;
    }

    /**
     * The samples a pixel of the drawable granted at the last open; before one,
     * the least number asked for.
     *
     * @return samples a pixel; 0 without multisampling
     */
    public int getSamples() {
        return granted() ? grantedSamples : requestSamples;
    }

    /**
     * The depth bits of the drawable granted at the last open; before one, the
     * least number asked for.
     *
     * @return bits of depth buffer
     */
    public int getDepthBits() {
        return granted() ? grantedDepthBits : requestDepthBits;
    }

    // ------------------------------------------------------------------
    // Handles

    /**
     * Whether the context is open.
     *
     * @return true between a successful {@link #open()} and {@link #destroy()}
     */
    public boolean isOpen() {
        return glContext != 0;
    }

    /**
     * The library's handle of the context's own X connection.
     *
     * @return the handle; 0 when not open
     */
    public int getDisplayHandle() {
        return displayHandle;
    }

    /**
     * The library's handle of the GLX context.
     *
     * @return the handle; 0 when not open
     */
    public int getContextHandle() {
        return glContext;
    }

    /**
     * The X pixmap behind an offscreen context.
     *
     * @return the pixmap id; 0 when not open or not offscreen
     */
    public int getPixmapHandle() {
        return pixmapHandle;
    }

    // ------------------------------------------------------------------
    // Operations

    /**
     * Creates the context on an X connection of its own and leaves it current
     * on the calling thread. When it fails the fields stay as they were.
     *
     * @throws GLException why no context was made: the X display cannot be
     *         opened, the window handle is not a window, no visual matches
     *         the request, no context could be created, the GL refused the
     *         version, profile or flags asked for, or no visual has the
     *         samples or depth bits asked for
     * @throws IllegalStateException when this context is open already
     */
    public void open() {
        requireClosed();
        NativeDiagnostics.lastError(); // an older failure is not this one's
        if (!openOpenGLNative())
            throw new GLException("cannot open a GL context: "
                    + NativeDiagnostics.lastErrorOr("see the diagnostic lines on standard error"));
        registerReclaim();
    }

    private synchronized void registerReclaim() {
        reclaim = new ContextReclaimer.Handles(displayHandle, glContext);
        reclaiming = ContextReclaimer.register(this, reclaim);
    }

    // The handles are gone with the context: the registration runs no more.
    private synchronized void forgetReclaim() {
        if (reclaiming == null)
            return;
        reclaim.forget();
        reclaiming.clean();
        reclaim = null;
        reclaiming = null;
    }

    /**
     * Makes the context current on the calling thread.
     *
     * @return true when it is current here; false while another thread holds it
     * @throws GLException when the context is not open (never opened, or destroyed)
     */
    public boolean makeCurrent() {
        boolean made = gljMakeCurrentNative(displayHandle, windowHandle, glContext);
        if (!made && !isOpen())
            throw new GLException("cannot make the context current: "
                    + NativeDiagnostics.lastErrorOr("the context is not open"));
        return made;
    }

    /**
     * Releases this context when it is the one current on the calling thread;
     * a context current here that is another one stays current.
     *
     * @return true when this context was current here and is released; false
     *         when it was not current here (or not open), or the X server refused
     */
    public boolean release() {
        return isCurrent() && gljFreeNative(displayHandle, windowHandle, glContext);
    }

    /**
     * Shows the back buffer, or waits for GL to finish a single-buffered frame.
     *
     * @return false when the context is not open, or when the X server refused
     *         the swap (a drawable that is gone)
     */
    public boolean swap() {
        return gljSwapNative(displayHandle, windowHandle, glContext, doubleBuffer);
    }

    /**
     * Resizes an own child window; for other drawables it only waits for GL.
     *
     * @param width the new width in pixels
     * @param height the new height in pixels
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

    /**
     * Whether this context is the one current on the calling thread.
     *
     * @return true when it is open and current here
     */
    public boolean isCurrent() {
        return isOpen() && gljIsContextCurrentNative(glContext);
    }

    /**
     * Destroys the context, its offscreen pixmap and its X connection; afterwards
     * no context is current on the calling thread.
     *
     * @return false when it is not open or another thread has it current
     */
    public boolean destroy() {
        boolean destroyed = gljDestroyNative();
        if (destroyed)
            forgetReclaim();
        return destroyed;
    }

    /**
     * Destroys the context when it is open.
     *
     * @throws GLException when it cannot be destroyed, for example while
     *         another thread has it current
     */
    @Override
    public void close() {
        if (!isOpen())
            return;
        NativeDiagnostics.lastError();
        if (!destroy())
            throw new GLException("cannot destroy the GL context: "
                    + NativeDiagnostics.lastErrorOr("see the diagnostic lines on standard error"));
    }

    /**
     * Sets how many display refreshes a {@link #swap()} waits for (0: none,
     * 1: vsync; a negative interval asks for adaptive vsync where offered),
     * through the GLX swap-control extension the display offers. The context
     * must be current on the calling thread.
     *
     * @param interval the number of refreshes between swaps
     * @return true when an extension was offered and took the interval; false
     *         where none is offered, the interval was refused, or the context
     *         is not current here
     */
    public boolean setSwapInterval(int interval) {
        return isOpen() && gljSwapIntervalNative(displayHandle, interval);
    }

    // ------------------------------------------------------------------
    // Readback

    /**
     * Reads a rectangle of this context's picture as 0xAARRGGBB ints, top row
     * first, as Java images hold them; from the back buffer of a
     * double-buffered context, else from the front buffer. The context must be
     * current on the calling thread.
     *
     * @param x left edge in GL window coordinates
     * @param y bottom edge in GL window coordinates
     * @param width width in pixels
     * @param height height in pixels
     * @return width x height pixels, row by row
     * @throws IllegalArgumentException when width or height is negative, x + width or
     *         y + height overflows an int, or the pixels do not fit into a Java array
     * @throws GLException when this context is not current on the calling thread
     */
    public int[] readARGB(int x, int y, int width, int height) {
        checkRectangle(x, y, width, height);
        long count = (long) width * height;
        if (count * 4 > Integer.MAX_VALUE)
            throw new IllegalArgumentException("a read of " + width + " x " + height + " pixels does not fit into an array");
        requireCurrent("read pixels");
        int[] argb = new int[(int) count];
        readInto(x, y, width, height, argb);
        return argb;
    }

    private final AtomicReference<SoftReference<byte[]>> readScratch = new AtomicReference<>();

    // The native converts into argb; the bytes are its scratch for GL's RGBA.
    // They are kept from one read to the next, softly, so that the collector
    // may take them when memory runs short: a fresh array of 4 bytes a pixel
    // at every read costs more than the conversion. A thread that finds them
    // taken by another read makes its own.
    private void readInto(int x, int y, int width, int height, int[] argb) {
        int needed = Math.multiplyExact(argb.length, 4);
        SoftReference<byte[]> kept = readScratch.getAndSet(null);
        byte[] bytes = kept == null ? null : kept.get();
        if (bytes == null || bytes.length < needed) {
            bytes = new byte[needed];
            kept = new SoftReference<>(bytes);
        }
        gljReadPixelGL2AWT(x, y, width, height, GLEnum.GL_RGBA, GLEnum.GL_UNSIGNED_BYTE,
                doubleBuffer ? GLEnum.GL_BACK : GLEnum.GL_FRONT, bytes, argb);
        readScratch.set(kept);
    }

    /**
     * Reads a rectangle of this context's picture into an image, top row first,
     * from the back buffer of a double-buffered context, else from the front
     * buffer. The pixels are converted straight into the image's own raster.
     * The context must be current on the calling thread.
     *
     * @param x left edge in GL window coordinates
     * @param y bottom edge in GL window coordinates
     * @param width width in pixels, at least 1
     * @param height height in pixels, at least 1
     * @return a {@link BufferedImage#TYPE_INT_ARGB} image of width x height
     * @throws IllegalArgumentException when width or height is below 1, x + width or
     *         y + height overflows an int, or the pixels do not fit into a Java array
     * @throws GLException when this context is not current on the calling thread
     */
    public BufferedImage readImage(int x, int y, int width, int height) {
        if (width < 1 || height < 1)
            throw new IllegalArgumentException("an image needs a positive size, not " + width + " x " + height);
        checkRectangle(x, y, width, height);
        if ((long) width * height * 4 > Integer.MAX_VALUE)
            throw new IllegalArgumentException("a read of " + width + " x " + height + " pixels does not fit into an array");
        requireCurrent("read an image");
        BufferedImage image = new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB);
        readInto(x, y, width, height, ((DataBufferInt) image.getRaster().getDataBuffer()).getData());
        return image;
    }

    /**
     * Reads a rectangle of this context's picture as GL gives it, bottom row
     * first, in rows of width pixels without padding. The context must be
     * current on the calling thread.
     *
     * @param x left edge in GL window coordinates
     * @param y bottom edge in GL window coordinates
     * @param width width in pixels
     * @param height height in pixels
     * @param format the GL pixel format, for example {@code GL_RGBA}
     * @param type the GL component type, for example {@code GL_UNSIGNED_BYTE}
     * @param buffer the GL buffer to read, for example {@code GL_BACK}
     * @param pixels receives the pixels
     * @throws IllegalArgumentException when width or height is negative, x + width or
     *         y + height overflows an int, or pixels is shorter than the rectangle
     * @throws NullPointerException when pixels is null
     * @throws GLException when this context is not current on the calling thread
     */
    public void readPixels(int x, int y, int width, int height, int format, int type, int buffer,
            byte[] pixels) {
        checkRectangle(x, y, width, height);
        Objects.requireNonNull(pixels, "pixels");
        // The native reads with an alignment of 1 and rows of width pixels.
        long needed = PixelLayout.transferBytes(2, 0, 0, 0, 1, 0, 0, width, height, 1, format, type);
        if (needed > pixels.length)
            throw new IllegalArgumentException("readPixels: pixels has " + pixels.length + " bytes, " + needed
                    + " needed for " + width + " x " + height + " pixels");
        requireCurrent("read pixels");
        gljReadPixelGL2AWT(x, y, width, height, format, type, buffer, pixels);
    }

    // The readbacks read the context current on the thread: only this one may be.
    private void requireCurrent(String what) {
        if (!isCurrent())
            throw new GLException("cannot " + what + ": the context is not current on this thread");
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

    /**
     * The version text of the native context library.
     *
     * @return "2.4.1.0"
     */
    public static String getNativeVersion() {
        return gljGetNativeLibVersionNative();
    }

    /**
     * The version of the Java library: the {@code Implementation-Version} of
     * tarvek.jar's manifest, the version of the build (and of the Maven
     * artifact) that made the jar.
     *
     * @return for example "2.4.1.0"; null when the classes were not loaded from tarvek.jar
     */
    public static String getLibraryVersion() {
        return GLContext.class.getPackage().getImplementationVersion();
    }

    /**
     * The vendor text of the native context library.
     *
     * @return the vendor's name
     */
    public static String getNativeVendor() {
        return gljGetNativeLibVendorNative();
    }

    /**
     * Whether the GL of the context current on the calling thread offers the
     * named entry point, for example "glCreateShader": its version and
     * profile have it by the Khronos registry's features (a core profile lacks
     * what it removed, such as "glBegin"), or one of the extensions it names
     * provides it. Unlike {@link #gljTestGLProc}, which asks the GL's lookup
     * (and some lookups hand out an address for any name), this tells what
     * the context can really call. What a context offers is read at its first
     * question and kept until it is destroyed.
     *
     * @param name the entry point
     * @return false when no context opened by this class is current on the
     *         calling thread, or when its GL lacks the entry point
     * @throws NullPointerException when name is null
     */
    public static boolean isFunctionAvailable(String name) {
        return gljIsFunctionAvailableNative(Objects.requireNonNull(name, "name"));
    }

    /**
     * Which variant of the native libraries is loaded.
     *
     * @return true for the JNI 1.2 libraries (-Dtarvek.jni12=true)
     */
    public static boolean isJni12() {
        return NativeLibraries.JNI12;
    }

    // ------------------------------------------------------------------
    // Natives: the native library's own interface, for programs that drive the
    // handles themselves. Failures are false results with a diagnostic line.

    /**
     * The version text of the native context library.
     *
     * @return "2.4.1.0"
     */
    public static native String gljGetNativeLibVersionNative();

    /**
     * The vendor text of the native context library.
     *
     * @return the vendor's name
     */
    public static native String gljGetNativeLibVendorNative();

    /**
     * Writes the GL and JNI type sizes to standard error.
     *
     * @return true when they fit together
     */
    public static native boolean gljCheckGLTypesNative();

    /**
     * Whether the resolver finds the named entry point.
     *
     * @param name the entry point, for example "glBegin"
     * @param verbose reports the lookup on standard output
     * @return true when an address was found
     */
    public static native boolean gljTestGLProc(String name, boolean verbose);

    /**
     * Opens the context that the fields describe, as {@link #open()} does,
     * but a context opened this way is not destroyed when it is dropped.
     *
     * @return false when no context was made; the fields then stay as they were
     */
    public native boolean openOpenGLNative();

    /**
     * Makes the context current on the calling thread, bound to the drawable.
     *
     * @param display the display handle of the context's open
     * @param drawable the window or GLX pixmap to draw into
     * @param context the context handle
     * @return false when the handles are not an open pair or another thread holds the context
     */
    public native boolean gljMakeCurrentNative(int display, int drawable, int context);

    /**
     * Releases whatever context is current on the calling thread.
     *
     * @param display the display handle of an open context
     * @param drawable not used
     * @param context not used
     * @return false when the display handle is not known or the server refused
     */
    public native boolean gljFreeNative(int display, int drawable, int context);

    /**
     * Shows the back buffer, or waits for GL when single-buffered.
     *
     * @param display the display handle
     * @param drawable the drawable to swap
     * @param context not used
     * @param doubleBuffer whether to swap rather than wait
     * @return false when the display handle is not known
     */
    public native boolean gljSwapNative(int display, int drawable, int context, boolean doubleBuffer);

    /**
     * Waits for GL and, when asked to, resizes a window.
     *
     * @param resize whether to resize the window
     * @param display the display handle
     * @param window the window to resize
     * @param width the new width
     * @param height the new height
     */
    public native void gljResizeNative(boolean resize, int display, int window, int width, int height);

    /**
     * Whether the context is the one current on the calling thread.
     *
     * @param context the context handle; 0 asks whether none is current
     * @return true when it is
     */
    public native boolean gljIsContextCurrentNative(int context);

    /**
     * Destroys the context that the fields hold and clears them, as {@link #destroy()} does.
     *
     * @return false when it is not open or another thread holds it
     */
    public native boolean gljDestroyNative();

    /**
     * Reads pixels of the current context as GL gives them, bottom row first.
     *
     * @param x left edge
     * @param y bottom edge
     * @param width width in pixels
     * @param height height in pixels
     * @param format the GL pixel format
     * @param type the GL component type
     * @param buffer the GL buffer to read
     * @param pixels receives the pixels
     */
    public native void gljReadPixelGL2AWT(int x, int y, int width, int height, int format, int type,
            int buffer, byte[] pixels);

    /**
     * Reads pixels of the current context and converts them to 0xAARRGGBB ints, top row first.
     *
     * @param x left edge
     * @param y bottom edge
     * @param width width in pixels
     * @param height height in pixels
     * @param format {@code GL_RGBA} or {@code GL_RGB}
     * @param type {@code GL_UNSIGNED_BYTE}
     * @param buffer the GL buffer to read
     * @param pixels the bytes as GL gives them, bottom row first
     * @param argb receives the converted pixels
     */
    public native void gljReadPixelGL2AWT(int x, int y, int width, int height, int format, int type,
            int buffer, byte[] pixels, int[] argb);

    /**
     * Copies the raw image of an offscreen context's X pixmap, row stride included.
     *
     * @param width width in pixels
     * @param height height in pixels
     * @param format {@code GL_RGB} reads the low 24 planes only
     * @param dest receives as many ints as it holds
     */
    public native void gljCpyOffScrnImg2Buffer(int width, int height, int format, int[] dest);

    /**
     * Does nothing: a byte array is not a destination of the copy.
     *
     * @param width not used
     * @param height not used
     * @param format not used
     * @param dest not used
     */
    public native void gljCpyOffScrnImg2Buffer(int width, int height, int format, byte[] dest);

    private native boolean gljSwapIntervalNative(int display, int interval);

    private static native boolean gljIsFunctionAvailableNative(String name);

    // A checking layer follows the debug messages of the current context (or
    // stops); false when its GL has no debug output.
    static native boolean gljDebugCheckingNative(boolean on);

    // The errors and messages of high severity the GL raised on this thread
    // since the last take, one a line; null for none.
    static native String gljDebugTakeErrorsNative();

    // Before a checked call of the named entry point: negative for a call
    // that must not be made (-1 no context current, -2 not offered, -3
    // removed by the core profile), else flags (1 a core profile, 2 a debug
    // context whose errors gljDebugTakeErrorsNative gives).
    static native int gljCheckCallNative(String name);

    // "OpenGL 4.5 core profile": the current context's GL, for messages.
    static native String gljDescribeCurrentGLNative();
}
