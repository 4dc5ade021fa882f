package tarvek;

import java.awt.Component;
import java.awt.GraphicsConfiguration;
import java.awt.geom.AffineTransform;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.function.UnaryOperator;

/**
 * What the GL components share: their listeners, the GL (plain or through a
 * wrapper) and the GLU the listeners are given, the order of the listeners'
 * calls in a frame, and the size of a component in device pixels.
 */
final class GLListeners {
    /** The GL the component itself calls; the listeners get {@link #gl()}. */
    final GLFunc plainGL = new GLFuncKoxJNI();
    /** What the listeners get: the plain GL or the wrapper's; read once a frame. */
    private volatile GLFunc gl = plainGL;
    final GLUFunc glu = new GLUFuncKoxJNI();
    private final List<GLCanvas.Listener> listeners = new CopyOnWriteArrayList<>();

    void add(GLCanvas.Listener listener) {
        listeners.add(listener);
    }

    void remove(GLCanvas.Listener listener) {
        listeners.remove(listener);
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

    /**
     * The listeners' part of a frame, the context current: init after an
     * open, the viewport and reshape after a size change, then display.
     */
    void frame(GLContext context, GLFunc gl, boolean opened, boolean resized, int width, int height) {
        if (opened)
            for (GLCanvas.Listener listener : listeners)
                listener.init(context, gl);
        if (resized) {
            plainGL.glViewport(0, 0, width, height);
            for (GLCanvas.Listener listener : listeners)
                listener.reshape(context, gl, width, height);
        }
        for (GLCanvas.Listener listener : listeners)
            listener.display(context, gl);
    }

    /** The listeners' dispose, the context current. */
    void dispose(GLContext context) {
        GLFunc gl = this.gl;
        for (GLCanvas.Listener listener : listeners)
            listener.dispose(context, gl);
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
}
