package tarvek;

import java.awt.Canvas;
import java.awt.Graphics;
import java.awt.Toolkit;
import java.awt.event.ComponentAdapter;
import java.awt.event.ComponentEvent;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.locks.ReentrantLock;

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
 * <p>AWT paints it on its event thread; {@link #render()} draws a frame on any
 * thread. Either way the context is current only while the listeners run.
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
         * @param width the new width in pixels
         * @param height the new height in pixels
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
    private final transient GLFunc gl = new GLFuncKoxJNI();
    private final transient List<Listener> listeners = new CopyOnWriteArrayList<>();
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
     * A canvas that opens the given, not yet open, context with its wanted
     * features; its window and size are the canvas's own.
     *
     * @param features the wanted features
     * @throws IllegalArgumentException when the context is open or offscreen
     */
    public GLCanvas(GLContext features) {
        if (features.isOpen() || features.isOffscreen())
            throw new IllegalArgumentException("the context must be closed and not offscreen");
        context = features;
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
     * @return the GL entry points
     */
    public GLFunc getGL() {
        return gl;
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
        lock.lock();
        try {
            int w = getWidth();
            int h = getHeight();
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
                if (opened)
                    for (Listener listener : listeners)
                        listener.init(context, gl);
                if (w != width || h != height) {
                    width = w;
                    height = h;
                    gl.glViewport(0, 0, w, h);
                    for (Listener listener : listeners)
                        listener.reshape(context, gl, w, h);
                }
                for (Listener listener : listeners)
                    listener.display(context, gl);
                context.swap();
            } finally {
                context.release();
            }
            return true;
        } finally {
            lock.unlock();
        }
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
                        for (Listener listener : listeners)
                            listener.dispose(context, gl);
                    } finally {
                        context.destroy();
                    }
                } else {
                    context.destroy();
                }
            }
        } finally {
            lock.unlock();
        }
        super.removeNotify();
    }
}
