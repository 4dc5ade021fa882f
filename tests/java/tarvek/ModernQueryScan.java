package tarvek;

/** The C pass of the modern query scan (tests/fixtures/modern_query_scan.cpp) on the current context. */
final class ModernQueryScan {
    static {
        System.load(ChildJvm.fixture("libTarvekTestModern.so"));
    }

    private ModernQueryScan() {
    }

    /** The query families, in the order of scan()'s family numbers. */
    static native String[] families();

    /** Rows of three: family, pname, values the GL wrote for it without an error. */
    static native int[] scan();
}
