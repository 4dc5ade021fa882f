package tarvek;

/** A triangle drawn by C with a shader program and a vertex buffer, in the current context. */
final class ModernDrawReference {
    static {
        System.load(ChildJvm.fixture("libTarvekTestModernDraw.so"));
    }

    private ModernDrawReference() {
    }

    /**
     * Draws xy pairs as triangles with the program of these sources, its
     * uniform u_color set to r, g, b, from a buffer holding them after offset
     * bytes, through generic attribute 0. False when the program does not link.
     */
    static native boolean draw(String vertex, String fragment, float[] xy, int offset, float r, float g, float b);

    /** The lower left width x height pixels as 0xAARRGGBB, bottom row first. */
    static native int[] picture(int width, int height);
}
