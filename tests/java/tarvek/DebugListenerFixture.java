package tarvek;

/** Natives that set a debug listener and raise messages the ways the binding's natives do. */
final class DebugListenerFixture {
    static {
        System.load(ChildJvm.fixture(GLContext.isJni12() ? "libTarvekTestDebugListener12.so"
                : "libTarvekTestDebugListener.so"));
    }

    private DebugListenerFixture() {
    }

    /** glDebugMessageCallback(GLDebugListener) through the binding's native half. */
    static native void setListener(GLDebugListener listener);

    /** glEnable as a plain wrapper makes it. */
    static native void enable(int cap);

    /** glDebugMessageInsert of an application message. */
    static native void insert(int type, int id, int severity, String text);

    /** Two markers inserted while array is held as a critical region; writes 1 into array[0]. */
    static native void insertTwoInCritical(int[] array);
}
