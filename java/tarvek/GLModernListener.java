package tarvek;

/**
 * The user's GL code for a component that draws through the modern GL
 * interfaces: like {@link GLCanvas.Listener}, with the GL of OpenGL 1.3 to
 * 4.6 and the component's GLU entry points. Every method runs with the
 * component's context current.
 *
 * <p>The type parameter is the interface the code draws through:
 * {@code GLModernListener<GLCore>} for a core-profile context, where only the
 * calls the core profile keeps are to be made, {@code GLModernListener<GLCompat>}
 * for a compatibility context, which also has every call of {@link GLFunc}.
 * A component gives both kinds the same object, which implements
 * {@link GLCompat}, and so takes any {@code GLModernListener<? super GLCompat>}.
 *
 * <pre>
 * canvas.addListener(new GLModernListener&lt;GLCore&gt;() {
 *     public void init(GLContext context, GLCore gl, GLUFunc glu) { ... }
 *     public void reshape(GLContext context, GLCore gl, GLUFunc glu, int width, int height) { }
 *     public void display(GLContext context, GLCore gl, GLUFunc glu) { ... }
 * });
 * </pre>
 *
 * @param <G> the GL interface the listener draws through
 */
public interface GLModernListener<G extends GLCore> {
    /**
     * Once after the context was opened.
     *
     * @param context the component's context, current
     * @param gl the GL entry points
     * @param glu the component's GLU entry points
     */
    void init(GLContext context, G gl, GLUFunc glu);

    /**
     * For every frame; the component shows the frame afterwards.
     *
     * @param context the component's context, current
     * @param gl the GL entry points
     * @param glu the component's GLU entry points
     */
    void display(GLContext context, G gl, GLUFunc glu);

    /**
     * After the open and whenever the size changed; the viewport is already set.
     *
     * @param context the component's context, current
     * @param gl the GL entry points
     * @param glu the component's GLU entry points
     * @param width the new width in device pixels
     * @param height the new height in device pixels
     */
    void reshape(GLContext context, G gl, GLUFunc glu, int width, int height);

    /**
     * Before the context is destroyed; does nothing unless overridden.
     *
     * @param context the component's context, current
     * @param gl the GL entry points
     * @param glu the component's GLU entry points
     */
    default void dispose(GLContext context, G gl, GLUFunc glu) {
    }
}
