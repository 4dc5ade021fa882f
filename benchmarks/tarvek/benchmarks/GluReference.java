package tarvek.benchmarks;

/** GLU with C callbacks, in the benchmark's process. */
final class GluReference {
    private GluReference() {
    }

    /** Tessellates contours of xyz points once with C callbacks; the number of vertex callbacks. */
    static native long tessellate(double[] xyz, int[] contours, int winding);
}
