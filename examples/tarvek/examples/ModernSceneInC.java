package tarvek.examples;

/**
 * The modern demo's scene drawn by C in this process, on the context current
 * on the calling thread: the reference that the Java drawing is compared
 * with, and the baseline of the frame benchmark. Made, drawn and closed with
 * the same context current.
 */
public final class ModernSceneInC implements AutoCloseable {
    static {
        System.loadLibrary("TarvekModernScene");
    }

    private final int width;
    private final int height;
    private long scene;

    /**
     * Makes the scene's shaders, buffers and framebuffers in the current context.
     *
     * @param width the picture's width
     * @param height the picture's height
     * @throws IllegalStateException with the reason, when the GL refuses a step
     */
    public ModernSceneInC(int width, int height) {
        if (width <= 0 || height <= 0)
            throw new IllegalArgumentException("the size must be positive: " + width + " x " + height);
        this.width = width;
        this.height = height;
        scene = create(width, height);
    }

    private static native long create(int width, int height);

    private static native void draw(long scene, int width, int height, float angle, byte[] rgba);

    private static native long timeFrames(long scene, int width, int height, float angle, int frames);

    private static native void destroy(long scene);

    /**
     * The mesh as C makes it, for holding {@link ModernScene#torusVertices()} against.
     *
     * @return position and normal of each vertex, interleaved
     */
    public static native float[] vertices();

    /**
     * The mesh's triangles as C makes them, for holding {@link ModernScene#torusIndices()} against.
     *
     * @return the indices, as unsigned shorts
     */
    public static native short[] indices();

    private long scene() {
        if (scene == 0)
            throw new IllegalStateException("the C scene is closed");
        return scene;
    }

    /**
     * Draws a frame, resolves it and reads it back.
     *
     * @param angle the turn about the vertical axis, in radians
     * @param rgba receives width * height RGBA bytes, bottom row first
     */
    public void draw(float angle, byte[] rgba) {
        if (rgba.length < width * height * 4)
            throw new IllegalArgumentException("rgba has " + rgba.length + " bytes, "
                    + width * height * 4 + " needed");
        draw(scene(), width, height, angle, rgba);
    }

    /**
     * Times frames drawn, resolved and read back into C memory.
     *
     * @param angle the turn about the vertical axis, in radians
     * @param frames how many
     * @return the nanoseconds they took
     */
    public long timeFrames(float angle, int frames) {
        return timeFrames(scene(), width, height, angle, frames);
    }

    /** Deletes the scene's GL objects; the context it was made in must be current. */
    @Override
    public void close() {
        if (scene != 0) {
            destroy(scene);
            scene = 0;
        }
    }
}
