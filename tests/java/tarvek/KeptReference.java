package tarvek;

/** The kept-pointer tests' scenes drawn by C from C arrays on the current context. */
final class KeptReference {
    static {
        System.load(ChildJvm.fixture("libTarvekTestKept.so"));
    }

    private KeptReference() {
    }

    /** Triangles of xy (two floats a vertex), coloured by rgb (three a vertex) unless null. */
    static native void drawTriangles(float[] xy, float[] rgb);

    /**
     * glRenderMode's result, then what the GL writes in feedback mode for: a
     * pass-through token 7, the triangles of xy, a point at (0.25, 0.5); the
     * whole buffer on overflow.
     */
    static native float[] feedback(int type, int size, float[] xy);

    /**
     * The hit count, then the words the GL writes in selection mode for: name 1
     * on the first triangle of xy, 2 on a point outside the view, 3 on the second.
     */
    static native int[] select(int size, float[] xy);

    /**
     * glRenderMode's result, the GL error that the named refused client-state
     * call raised, then what the GL writes in feedback mode (GL_2D, 64 values)
     * for the scene of KeptRefusedCallsTest; null for a name it does not know.
     */
    static native float[] refusedCall(String name);

    /** A new buffer object holding data, left bound to target. */
    static native int buffer(int target, byte[] data);

    static native void bindBuffer(int target, int name);

    /** Triangles of the first count vertices of the buffer bound to GL_ARRAY_BUFFER. */
    static native void drawBufferTriangles(int count);

    /** The draws of this thread that brought anything over, as the context library counts them. */
    static native long drawsBroughtOver(String contextLibrary);
}
