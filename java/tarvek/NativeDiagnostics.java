package tarvek;

/**
 * Why the last native call of the context library on this thread failed.
 * The natives keep writing their diagnostic lines on standard error; this
 * gives the same failure in words a user acts on.
 */
public final class NativeDiagnostics {
    static {
        NativeLibraries.load("TarvekKoxGljJNI");
    }

    private NativeDiagnostics() {
    }

    /**
     * Returns and forgets the reason of the last failure that a native of the
     * context library met on the calling thread.
     *
     * @return the reason, or null when no failure was kept since the last call
     */
    public static native String lastError();

    /** The kept reason, or the given words when the natives kept none. */
    static String lastErrorOr(String fallback) {
        String reason = lastError();
        return reason != null ? reason : fallback;
    }
}
