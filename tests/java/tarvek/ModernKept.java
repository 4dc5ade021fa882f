package tarvek;

import java.nio.Buffer;

/**
 * The modern library's kept pointers and client-array draws, through the
 * tests' own natives over gl/modern_kept.h, on the context library of the
 * variant the JVM runs.
 */
final class ModernKept {
    static {
        System.load(ChildJvm.fixture(GLContext.isJni12() ? "libTarvekTestModernKept12.so"
                : "libTarvekTestModernKept.so"));
    }

    private ModernKept() {
    }

    static native void glVertexAttribPointer(int index, int size, int type, boolean normalized,
            int stride, float[] pointer);

    /** The direct buffer's address from its start. */
    static native void glVertexAttribPointerBuffer(int index, int size, int type,
            boolean normalized, int stride, Buffer buffer);

    static native void glVertexAttribPointerOffset(int index, int size, int type,
            boolean normalized, int stride, long offset);

    static native void glSecondaryColorPointer(int size, int type, int stride, float[] pointer);

    static native void glFogCoordPointer(int type, int stride, float[] pointer);

    static native void glEnableVertexAttribArray(int index);

    static native void glDisableVertexAttribArray(int index);

    static native void glBindVertexArray(int array);

    static native void glBindBuffer(int target, int buffer);

    static native void glDrawArraysInstanced(int mode, int first, int count, int instances);

    static native void glDrawArraysInstancedBaseInstance(int mode, int first, int count,
            int instances, int baseInstance);

    static native void glMultiDrawArrays(int mode, int[] first, int[] count, int drawcount);

    static native void glDrawElementsBaseVertex(int mode, int count, int type, int[] indices,
            int basevertex);

    static native void glDrawElementsInstancedOffset(int mode, int count, int type, long offset,
            int instances);

    static native void glMultiDrawElementsBaseVertex(int mode, int[] count, int type,
            int[][] indices, int drawcount, int[] basevertex);

    /** A new vertex array object, made by C. */
    static native int genVertexArray();

    static native void vertexAttribDivisor(int index, int divisor);
}
