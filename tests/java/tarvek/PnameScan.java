package tarvek;

/** The C pass of the pname scan (tests/fixtures/pname_scan.cpp) on the current context. */
final class PnameScan {
    static {
        System.load(ChildJvm.fixture("libTarvekTestPnameScan.so"));
    }

    private PnameScan() {
    }

    /**
     * Rows of five: family, element type (0 int, 1 float, 2 double, 3 boolean),
     * pname, values the GL wrote, values the binding lends (-1: evaluator queries).
     */
    static native int[] scan();
}
