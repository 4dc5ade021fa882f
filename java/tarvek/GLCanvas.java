package tarvek;

import java.awt.Canvas;
import java.awt.Graphics;
import java.awt.Toolkit;
import java.awt.event.ComponentAdapter;
import java.awt.event.ComponentEvent;
import java.awt.geom.AffineTransform;
import java.awt.image.BufferedImage;
import java.util.concurrent.locks.ReentrantLock;
import java.util.function.UnaryOperator;

/**
 * An AWT component that GL renders into. When it is first painted it opens a
 * context on its own X window (or on a child window of its own when that
 * window's visual cannot take the context) and calls its listeners with the
 * context current; it follows resizes and destroys the context when it is
 * removed from its container.
 *
 * <pre>
 * GLCanvas canvas = new GLCanvas();
 * canvas.addListener(new GLCanvas.Listener() { ... });
 * frame.add(canvas);
 * frame.setVisible(true);
 * </pre>
 *
 * <p>Its listeners draw through {@link GLFunc} ({@link Listener}) or through
 * the modern interfaces ({@link GLModernListener}); both kinds run at each
 * frame in the order they were added.
 *
 * <p>AWT paints it on its event thread; {@link #render()} draws a frame on any
 * thread. Either way the context is current only while the listeners run.
 *
 * <p>GL works in device pixels: where the screen is scaled (for example with
 * {@code -Dsun.java2d.uiScale=2}) the canvas's window has its AWT size times
 * the scale, and the viewport, the sizes that {@code reshape} receives,
 * {@link #getPixelWidth()}, {@link #getPixelHeight()} and
 * {@link #readImage()} are that many pixels.
 */
public class GLCanvas extends Canvas {
    private static final long serialVersionUID = 1L;

    /** The user's GL code; every method runs with the canvas's context current. */
    public interface Listener {
        /**
         * Once after the context was opened.
         *
         * @param context the canvas's context, current
         * @param gl the GL entry points
         */
        void init(GLContext context, GLFunc gl);

        /**
         * For every frame; the canvas swaps the buffers afterwards.
         *
         * @param context the canvas's context, current
         * @param gl the GL entry points
         */
        void display(GLContext context, GLFunc gl);

        /**
         * After the open and whenever the size changed; the viewport is already set.
         *
         * @param context the canvas's context, current
         * @param gl the GL entry points
         * @param width the new width in device pixels
         * @param height the new height in device pixels
         */
        void reshape(GLContext context, GLFunc gl, int width, int height);

        /**
         * Before the context is destroyed; does nothing unless overridden.
         *
         * @param context the canvas's context, current
         * @param gl the GL entry points
         */
        default void dispose(GLContext context, GLFunc gl) {
        }
    }

    private final transient GLContext context;
    /** The context's request as it was at the first open; every later open starts from it. */
    private transient GLContext request;
    private final transient GLListeners listeners = new GLListeners();
    /** Fair, so that an animator rendering in a tight loop cannot starve the event thread. */
    private final transient ReentrantLock lock = new ReentrantLock(true);
    /** Between removeNotify and the end of addNotify: the window is dying or not there yet. */
    private transient boolean detached = true;
    /** The window an open failed on; tried again only on another window. */
    private transient int failedWindow;
    private transient int width = -1;
    private transient int height = -1;

    /** A canvas with a double-buffered RGBA context. */
    public GLCanvas() {
        this(new GLContext());
    }

    /**
     * A canvas that opens the given, not yet open, context as it is asked
     * for (double buffering, stereo, RGBA, stencil and accumulation sizes,
     * sharing, and whatever else the context's settings hold); its window and
     * size are the canvas's own. The settings are those the context has at
     * the first open; each later open (after the canvas was removed and added
     * again) asks for the same, not for what the previous open granted.
     *
     * @param request the context to open, configured and not open
     * @throws IllegalArgumentException when the context is open or offscreen
     */
    public GLCanvas(GLContext request) {
        if (request.isOpen() || request.isOffscreen())
            throw new IllegalArgumentException("the context must be closed and not offscreen");
        context = request;
        addComponentListener(new ComponentAdapter() {
            @Override
            public void componentResized(ComponentEvent e) {
                repaint();
            }
        });
    }

    /**
     * Adds GL code that runs at each frame, after the listeners added before.
     *
     * @param listener the GL code
     */
    public void addListener(Listener listener) {
        listeners.add(listener);
    }

    /**
     * Removes GL code added before.
     *
     * @param listener the GL code
     */
    public void removeListener(Listener listener) {
        listeners.remove(listener);
    }

    /**
     * Adds GL code that draws through the modern interfaces and runs at each
     * frame, after the listeners of either kind added before. The first one
     * makes the canvas's modern entry points.
     *
     * @param listener the GL code
     */
    public void addListener(GLModernListener<? super GLCompat> listener) {
        listeners.add(listener);
    }

    /**
     * Removes modern GL code added before.
     *
     * @param listener the GL code
     */
    public void removeListener(GLModernListener<? super GLCompat> listener) {
        listeners.remove(listener);
    }

    /**
     * The canvas's context.
     *
     * @return the context; open while the canvas is shown
     */
    public GLContext getContext() {
        return context;
    }

    /**
     * The GL entry points the listeners are given.
     *
     * @return the GL entry points, as the wrapper of {@link #setGLWrapper} made them
     */
    public GLFunc getGL() {
        return listeners.gl();
    }

    /**
     * Lets the listeners draw through a wrapper of the GL, for example
     * {@code canvas.setGLWrapper(CheckingGL::new)} or
     * {@code canvas.setGLWrapper(gl -> new TracingGL(gl, System.err))}. The
     * wrapper is applied once, to the plain GL entry points, and takes effect
     * from the next frame on.
     *
     * @param wrapper makes the GL the listeners get from the plain one; null
     *        for the plain one
     * @throws IllegalArgumentException when the wrapper gives null
     */
    public void setGLWrapper(UnaryOperator<GLFunc> wrapper) {
        listeners.setWrapper(wrapper);
    }

    /**
     * The modern GL entry points the modern listeners are given; made at the
     * first call, or when the first modern listener or wrapper is set.
     *
     * @return the modern entry points, as the wrapper of
     *         {@link #setModernGLWrapper} made them
     */
    public GLCompat getModernGL() {
        return listeners.modernGL();
    }

    /**
     * Lets the modern listeners draw through a wrapper of the modern GL, as
     * {@link #setGLWrapper} does for the others. The wrapper is applied once,
     * to the plain modern entry points, and takes effect from the next frame on.
     *
     * @param wrapper makes the GL the modern listeners get from the plain
     *        one; null for the plain one
     * @throws IllegalArgumentException when the wrapper gives null
     */
    public void setModernGLWrapper(UnaryOperator<GLCompat> wrapper) {
        listeners.setModernWrapper(wrapper);
    }

    /**
     * GLU entry points for the listeners, so that a program makes none of its own.
     *
     * @return the canvas's GLU entry points
     */
    public GLUFunc getGLU() {
        return listeners.glu;
    }

    /**
     * The canvas's width in device pixels: its AWT width times the screen's scale.
     *
     * @return the width GL draws
     */
    public int getPixelWidth() {
        return GLListeners.devicePixels(getWidth(), GLListeners.scaleOf(this).getScaleX());
    }

    /**
     * The canvas's height in device pixels: its AWT height times the screen's scale.
     *
     * @return the height GL draws
     */
    public int getPixelHeight() {
        return GLListeners.devicePixels(getHeight(), GLListeners.scaleOf(this).getScaleY());
    }

    /** AWT's clearing of the background would only flicker. */
    @Override
    public void update(Graphics g) {
        paint(g);
    }

    /** Draws a frame, as {@link #render()} does. */
    @Override
    public void paint(Graphics g) {
        render();
    }

    /**
     * Draws a frame now on the calling thread: opens the context the first
     * time, follows a size change, calls the listeners and swaps.
     *
     * @return false when nothing could be drawn: not shown, of no size, or
     *         the context could not be opened since the canvas was added
     * @throws GLException when the first open fails, with the reason
     */
    public boolean render() {
        return draw(null);
    }

    /**
     * Draws a frame as {@link #render()} does and reads its picture before
     * the swap, in device pixels, top row first.
     *
     * @return the frame, {@link #getPixelWidth()} x {@link #getPixelHeight()} pixels
     * @throws IllegalStateException when no frame could be drawn: the canvas is
     *         not shown, of no size, its context could not be opened, or
     *         another thread holds it
     * @throws GLException when the first open fails, with the reason
     */
    public BufferedImage readImage() {
        BufferedImage[] frame = new BufferedImage[1];
        if (!draw(frame))
            throw new IllegalStateException("the canvas drew no frame: it is not shown, of no size,"
                    + " its context could not be opened, or another thread holds the context");
        return frame[0];
    }

    // A frame; into capture[0] its picture, when capture is given.
    private boolean draw(BufferedImage[] capture) {
        lock.lock();
        try {
            GLFunc gl = listeners.gl();
            AffineTransform scale = GLListeners.scaleOf(this);
            int w = GLListeners.devicePixels(getWidth(), scale.getScaleX());
            int h = GLListeners.devicePixels(getHeight(), scale.getScaleY());
            boolean opened = false;
            if (detached)
                return false;
            if (!context.isOpen()) {
                if (!isShowing() || w <= 0 || h <= 0)
                    return false;
                int window = AWTBridge.windowOf(this);
                if (window == 0 || window == failedWindow)
                    return false;
                // The window must exist on the server before another connection uses it.
                Toolkit.getDefaultToolkit().sync();
                if (request == null)
                    request = settingsOf(context, new GLContext());
                else
                    settingsOf(request, context);
                context.setWindowHandle(window).setSize(w, h);
                try {
                    context.open();
                } catch (GLException e) {
                    // Said once for this window; a new window is tried afresh.
                    failedWindow = window;
                    throw e;
                }
                opened = true;
                width = -1;
                height = -1;
            } else if (w != width || h != height) {
                // AWT's resize of this window must reach the server before the
                // picture does, or the part outside the old size is lost; and
                // GL takes the drawable's size at the make-current.
                Toolkit.getDefaultToolkit().sync();
                context.resize(w, h);
            }
            if (!opened && !context.makeCurrent())
                return false;
            try {
                boolean resized = w != width || h != height;
                width = w;
                height = h;
                listeners.frame(context, gl, opened, resized, w, h);
                if (capture != null)
                    capture[0] = context.readImage(0, 0, w, h);
                context.swap();
            } finally {
                context.release();
            }
            return true;
        } finally {
            lock.unlock();
        }
    }

    /** Copies the requests of a closed context into another, which it returns. */
    private static GLContext settingsOf(GLContext from, GLContext to) {
        to.takeRequestOf(from);
        return to;
    }

    /** A new window: the next frame opens the context on it. */
    @Override
    public void addNotify() {
        super.addNotify();
        lock.lock();
        try {
            detached = false;
            failedWindow = 0;
        } finally {
            lock.unlock();
        }
    }

    /**
     * Destroys the context before AWT destroys the window under it; no frame
     * is drawn until the canvas has a window again.
     */
    @Override
    public void removeNotify() {
        lock.lock();
        try {
            detached = true;
            if (context.isOpen()) {
                if (context.makeCurrent()) {
                    try {
                        listeners.dispose(context);
                    } finally {
                        context.destroy();
                    }
                } else {
                    context.destroy();
                }
            }
        } finally {
            lock.unlock();
            // AWT's removal of the window goes on whatever a listener's dispose threw.
            super.removeNotify();
        }
    }
}
