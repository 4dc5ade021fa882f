package tarvek;

import java.awt.Component;
import java.awt.GraphicsConfiguration;
import java.awt.geom.AffineTransform;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.function.UnaryOperator;

/**
 * What the GL components share: their listeners of both kinds, the GL (plain
 * or through a wrapper) and the GLU the listeners are given, the order of the
 * listeners' calls in a frame, and the size of a component in device pixels.
 */
final class GLListeners {
    /** The GL the component itself calls; the listeners get {@link #gl()}. */
    final GLFunc plainGL = new GLFuncKoxJNI();
    /** What the listeners get: the plain GL or the wrapper's; read once a frame. */
    private volatile GLFunc gl = plainGL;
    final GLUFunc glu = new GLUFuncKoxJNI();
    /** The modern entry points, made when first needed: a classic program loads no library for them. */
    private GLModernKoxJNI plainModernGL;
    /** What the modern listeners get, or null until the modern GL is made; read once a frame. */
    private volatile GLCompat modernGL;
    /** Guards the two above; never held over a frame. */
    private final Object modernLock = new Object();
    private final List<Entry> listeners = new CopyOnWriteArrayList<>();

    void add(GLCanvas.Listener listener) {
        listeners.add(new Entry(listener, null));
    }

    void add(GLModernListener<? super GLCompat> listener) {
        modernGL();
        listeners.add(new Entry(null, listener));
    }

    /** Removes the first entry of either kind that holds the listener. */
    void remove(Object listener) {
        for (Entry entry : listeners)
            if (entry.classic == listener || entry.modern == listener) {
                listeners.remove(entry);
                return;
            }
    }

    GLFunc gl() {
        return gl;
    }

    void setWrapper(UnaryOperator<GLFunc> wrapper) {
        GLFunc wrapped = wrapper == null ? plainGL : wrapper.apply(plainGL);
        if (wrapped == null)
            throw new IllegalArgumentException("the GL wrapper gave null");
        gl = wrapped;
    }

    /** The plain modern entry points, made at the first call. */
    GLModernKoxJNI plainModernGL() {
        synchronized (modernLock) {
            if (plainModernGL == null) {
                plainModernGL = new GLModernKoxJNI();
                modernGL = plainModernGL;
            }
            return plainModernGL;
        }
    }

    /** What the modern listeners get, made at the first call. */
    GLCompat modernGL() {
        synchronized (modernLock) {
            plainModernGL();
            return modernGL;
        }
    }

    void setModernWrapper(UnaryOperator<GLCompat> wrapper) {
        synchronized (modernLock) {
            GLCompat plain = plainModernGL();
            GLCompat wrapped = wrapper == null ? plain : wrapper.apply(plain);
            if (wrapped == null)
                throw new IllegalArgumentException("the modern GL wrapper gave null");
            modernGL = wrapped;
        }
    }

    /**
     * The listeners' part of a frame, the context current: init after an
     * open, the viewport and reshape after a size change, then display.
     */
    void frame(GLContext context, GLFunc gl, boolean opened, boolean resized, int width, int height) {
        GLCompat modern = modernGL;
        if (opened)
            for (Entry listener : listeners)
                listener.init(context, gl, modern);
        if (resized) {
            plainGL.glViewport(0, 0, width, height);
            for (Entry listener : listeners)
                listener.reshape(context, gl, modern, width, height);
        }
        for (Entry listener : listeners)
            listener.display(context, gl, modern);
    }

    /** The listeners' dispose, the context current. */
    void dispose(GLContext context) {
        GLFunc gl = this.gl;
        GLCompat modern = modernGL;
        for (Entry listener : listeners)
            listener.dispose(context, gl, modern);
    }

    /** The transform from AWT's units to the device pixels of the component's screen. */
    static AffineTransform scaleOf(Component component) {
        GraphicsConfiguration configuration = component.getGraphicsConfiguration();
        return configuration == null ? new AffineTransform() : configuration.getDefaultTransform();
    }

    /** A size in AWT's units as device pixels, rounded as AWT sizes a window. */
    static int devicePixels(int size, double scale) {
        return (int) Math.round(size * scale);
    }

    /** A listener of either kind (the other null), called with the GL of its kind. */
    private final class Entry {
        final GLCanvas.Listener classic;
        final GLModernListener<? super GLCompat> modern;

        Entry(GLCanvas.Listener classic, GLModernListener<? super GLCompat> modern) {
            this.classic = classic;
            this.modern = modern;
        }

        // The GL read at the frame's start is null when the first modern
        // listener was added while that frame ran.
        private GLCompat of(GLCompat gl) {
            return gl != null ? gl : modernGL();
        }

        void init(GLContext context, GLFunc gl, GLCompat modernGL) {
            if (classic != null)
                classic.init(context, gl);
            else
                modern.init(context, of(modernGL), glu);
        }

        void reshape(GLContext context, GLFunc gl, GLCompat modernGL, int width, int height) {
            if (classic != null)
                classic.reshape(context, gl, width, height);
            else
                modern.reshape(context, of(modernGL), glu, width, height);
        }

        void display(GLContext context, GLFunc gl, GLCompat modernGL) {
            if (classic != null)
                classic.display(context, gl);
            else
                modern.display(context, of(modernGL), glu);
        }

        void dispose(GLContext context, GLFunc gl, GLCompat modernGL) {
            if (classic != null)
                classic.dispose(context, gl);
            else
                modern.dispose(context, of(modernGL), glu);
        }
    }
}
