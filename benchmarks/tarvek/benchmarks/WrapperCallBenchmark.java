package tarvek.benchmarks;

import tarvek.GLContext;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;

/**
 * What a bound GL wrapper costs: glColor3f through GLFuncKoxJNI, against an
 * empty JNI native with the same arguments plus the same GL call made from C,
 * all in one run.
 */
public final class WrapperCallBenchmark {
    private static final int CALLS = 20_000_000;
    private static final int ROUNDS = 7;

    private WrapperCallBenchmark() {
    }

    /** An empty native with the arguments of glColor3f. */
    private static native void emptyNative(float red, float green, float blue);

    /** Nanoseconds for n calls of glColor3f from C. */
    private static native long colorInC(int n);

    public static void main(String[] args) {
        System.load(System.getProperty("tarvek.bench.baseline"));
        GLFunc gl = new GLFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(16, 16)) {
            context.open();
            double wrapper = Double.MAX_VALUE;
            double empty = Double.MAX_VALUE;
            double c = Double.MAX_VALUE;
            for (int round = 0; round < ROUNDS; round++) {
                long t0 = System.nanoTime();
                for (int i = 0; i < CALLS; i++) {
                    gl.glColor3f(i & 1, 0.5f, 0.25f);
                }
                long t1 = System.nanoTime();
                for (int i = 0; i < CALLS; i++) {
                    emptyNative(i & 1, 0.5f, 0.25f);
                }
                long t2 = System.nanoTime();
                long inC = colorInC(CALLS);
                wrapper = Math.min(wrapper, (t1 - t0) / (double) CALLS);
                empty = Math.min(empty, (t2 - t1) / (double) CALLS);
                c = Math.min(c, inC / (double) CALLS);
            }
            double baseline = empty + c;
            System.out.printf("GL wrapper call (%s), best of %d rounds of %d calls%n",
                    GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1", ROUNDS, CALLS);
            System.out.printf("  glColor3f through the wrapper   %6.2f ns/call%n", wrapper);
            System.out.printf("  empty JNI native                %6.2f ns/call%n", empty);
            System.out.printf("  glColor3f from C                %6.2f ns/call%n", c);
            System.out.printf("  wrapper / (empty JNI + C call)  %6.2f%n", wrapper / baseline);
        }
    }
}
