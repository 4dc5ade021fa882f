package tarvek;

/** The GL's debug messages and errors on the current context, seen from C. */
final class DebugMessages {
    static {
        System.load(ChildJvm.fixture("libTarvekTestDebug.so"));
    }

    private DebugMessages() {
    }

    /** Installs a synchronous callback that counts messages; false without debug output. */
    static native boolean install();

    /** The messages since the last call. */
    static native int take();

    /** The text of the last message, or null. */
    static native String last();

    /** The GL's first error since the last call (0 for none); the others are taken too. */
    static native int glError();

    /** The extensions the current context names, each followed by a space. */
    static native String extensions();

    /** glGetBufferParameteriv of the buffer bound to target. */
    static native int bufferParameter(int target, int pname);

    /** Binds a vertex array object and an element buffer of the indices 0 1 2. */
    static native void bindCoreArrays();
}
