package tarvek;

/** GLU driven from C with C callbacks and C drawing, in the test process. */
final class GluReference {
    static {
        System.load(ChildJvm.fixture("libTarvekTestGLU.so"));
    }

    private GluReference() {
    }

    /**
     * Tessellates contours of xyz points with the winding rule; the C
     * callbacks' records, four doubles each: 1 type 0 0 (begin), 2 x y z
     * (vertex), 3 0 0 0 (end).
     */
    static native double[] tessellate(double[] xyz, int[] contours, int winding);

    /** Draws the reference scene's sphere and reads the pixels back. */
    static native int[] sphere(int width, int height, int slices, int stacks);

    /** Draws the reference scene's bicubic NURBS patch of 4 x 4 control points. */
    static native int[] nurbs(int width, int height, float[] control);

    /** The pixels of the current context, bottom row first, as 0xAARRGGBB. */
    static native int[] pixels(int width, int height);
}
