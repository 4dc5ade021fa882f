package tarvek.benchmarks;

import static tarvek.GLEnum.*;

import java.util.Arrays;
import java.util.function.LongSupplier;
import java.util.function.Supplier;
import tarvek.GLContext;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;

/**
 * Prints what readback and context cycles cost, each against the same work
 * done in plain C in the same run:
 * gljReadPixelGL2AWT of 1024 x 1024 RGBA into a byte[] and into ARGB ints
 * against glReadPixels into C memory; GLContext.readARGB against its floor,
 * that C read plus an empty native of this library that takes and gives back
 * the same two arrays plus the same conversion in C; and open + destroy cycles a second,
 * of a plain offscreen context and of an OpenGL 3.3 core one, against a GLX
 * context of the same kind made and freed by hand.
 */
public final class ContextBenchmark {
    private static final int SIZE = 1024;
    private static final int ROUNDS = 9;
    private static final int READ_ROUNDS = 15;
    /** The steps of the C cycle, in the order of its failure codes. */
    private static final String[] CYCLE_STEPS = {"XOpenDisplay", "glXChooseVisual", "XCreatePixmap",
        "glXCreateGLXPixmap", "glXCreateContext(AttribsARB)", "glXMakeCurrent"};

    private ContextBenchmark() {
    }

    private static native long readPixelsInC(int width, int height, int buffer, int iterations);

    private static native long openDestroyInC(int size, int iterations, boolean core);

    private static native void readARGBCopies(byte[] bytes, int[] argb);

    private static native long convertARGBInC(int width, int height, int iterations);

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    /** The median of the rounds, each the mean nanoseconds of its iterations. */
    private static double median(int iterations, LongSupplier round) {
        double[] times = new double[ROUNDS];
        for (int r = 0; r < ROUNDS; r++)
            times[r] = (double) round.getAsLong() / iterations;
        Arrays.sort(times);
        return times[ROUNDS / 2];
    }

    private static long timed(Runnable work, int iterations) {
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++)
            work.run();
        return System.nanoTime() - start;
    }

    /**
     * Open + destroy cycles a second of 64 x 64 offscreen contexts that the
     * request makes, against the same cycle in plain GLX from C.
     */
    private static void printCycles(String what, boolean core, Supplier<GLContext> request) {
        int cycles = 20;
        if (openDestroyInC(64, 3, core) < 0)
            throw new IllegalStateException("a plain GLX cycle failed in the warm-up");
        double cCycle = median(cycles, () -> {
            long t = openDestroyInC(64, cycles, core);
            if (t < 0)
                throw new IllegalStateException("a plain GLX cycle failed at " + CYCLE_STEPS[(int) -t - 1]);
            return t;
        });
        double ourCycle = median(cycles, () -> timed(() -> {
            GLContext cycle = request.get().setOffscreen(true).setSize(64, 64);
            cycle.open();
            if (core && cycle.getProfile() != GLContext.Profile.CORE)
                throw new IllegalStateException("the open granted " + cycle.getProfile());
            if (!cycle.destroy())
                throw new IllegalStateException("an open/destroy cycle failed");
        }, cycles));
        System.out.printf("open + destroy of %s, 64 x 64, median of %d rounds of %d%n", what, ROUNDS, cycles);
        System.out.printf("  plain GLX from C           %8.1f cycles/s   1.00%n", 1e9 / cCycle);
        System.out.printf("  open + gljDestroyNative    %8.1f cycles/s   %.2f%n", 1e9 / ourCycle, cCycle / ourCycle);
    }

    public static void main(String[] args) {
        System.load(System.getProperty("tarvek.bench.baseline"));
        GLFunc gl = new GLFuncKoxJNI();
        GLContext context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE);
        context.open();
        int buffer = context.isDoubleBuffer() ? GL_BACK : GL_FRONT;
        gl.glClearColor(0.2f, 0.4f, 0.6f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();

        byte[] bytes = new byte[SIZE * SIZE * 4];
        int[] argb = new int[SIZE * SIZE];
        int n = 20;
        // Warm up the JIT, the driver's read path and the pinning.
        readPixelsInC(SIZE, SIZE, buffer, n);
        timed(() -> context.gljReadPixelGL2AWT(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, buffer, bytes), n);
        timed(() -> context.gljReadPixelGL2AWT(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, buffer, bytes, argb), n);
        timed(() -> context.readARGB(0, 0, SIZE, SIZE), n);
        timed(() -> readARGBCopies(bytes, argb), n);
        convertARGBInC(SIZE, SIZE, n);

        // The three run back to back in every round, so that a load that
        // comes and goes on the machine weighs on all of them alike; the
        // ratios are the medians of each round's own ratios.
        double[] c = new double[READ_ROUNDS], toBytes = new double[READ_ROUNDS], toArgb = new double[READ_ROUNDS];
        double[] bytesRatio = new double[READ_ROUNDS], argbRatio = new double[READ_ROUNDS];
        double[] readArgb = new double[READ_ROUNDS], floor = new double[READ_ROUNDS];
        double[] floorRatio = new double[READ_ROUNDS], preallocatedRatio = new double[READ_ROUNDS];
        double[] allocatedRatio = new double[READ_ROUNDS], allocation = new double[READ_ROUNDS];
        double[] fresh = new double[READ_ROUNDS], freshRatio = new double[READ_ROUNDS];
        int[][] last = new int[1][];
        for (int r = 0; r < READ_ROUNDS; r++) {
            c[r] = (double) readPixelsInC(SIZE, SIZE, buffer, n) / n;
            toBytes[r] = (double) timed(() -> context.gljReadPixelGL2AWT(0, 0, SIZE, SIZE, GL_RGBA,
                    GL_UNSIGNED_BYTE, buffer, bytes), n) / n;
            toArgb[r] = (double) timed(() -> context.gljReadPixelGL2AWT(0, 0, SIZE, SIZE, GL_RGBA,
                    GL_UNSIGNED_BYTE, buffer, bytes, argb), n) / n;
            bytesRatio[r] = toBytes[r] / c[r];
            argbRatio[r] = toArgb[r] / c[r];
            readArgb[r] = (double) timed(() -> last[0] = context.readARGB(0, 0, SIZE, SIZE), n) / n;
            floor[r] = c[r] + (double) timed(() -> readARGBCopies(bytes, argb), n) / n
                    + (double) convertARGBInC(SIZE, SIZE, n) / n;
            floorRatio[r] = readArgb[r] / floor[r];
            if (last[0][0] != 0xFF336699)
                throw new IllegalStateException("readARGB read " + Integer.toHexString(last[0][0]));
            preallocatedRatio[r] = toArgb[r] / floor[r];
            // What readARGB must do beyond the floor: make the array it returns.
            allocation[r] = (double) timed(() -> last[0] = new int[SIZE * SIZE], n) / n;
            allocatedRatio[r] = readArgb[r] / (floor[r] + allocation[r]);
            // The read with a fresh byte scratch too, as readARGB made it at every read before.
            fresh[r] = (double) timed(() -> {
                last[0] = new int[SIZE * SIZE];
                context.gljReadPixelGL2AWT(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, buffer,
                        new byte[SIZE * SIZE * 4], last[0]);
            }, n) / n;
            freshRatio[r] = fresh[r] / floor[r];
        }

        if (argb[0] != 0xFF336699)
            throw new IllegalStateException("read back " + Integer.toHexString(argb[0]));
        context.destroy();

        System.out.printf("readback of %d x %d RGBA, medians of %d rounds of %d reads each%n", SIZE, SIZE,
                READ_ROUNDS, n);
        System.out.printf("  glReadPixels from C        %8.3f ms   1.00%n", median(c) / 1e6);
        System.out.printf("  gljReadPixelGL2AWT byte[]  %8.3f ms   %.2f%n", median(toBytes) / 1e6, median(bytesRatio));
        System.out.printf("  gljReadPixelGL2AWT ARGB    %8.3f ms   %.2f   (the ARGB form adds %.0f%% to the C read)%n",
                median(toArgb) / 1e6, median(argbRatio), (median(argbRatio) - 1) * 100);
        System.out.printf("ARGB readback of %d x %d against its floor (the C read, the copies of the arrays,%n"
                + "the conversion in C; goal 1.10), medians of the rounds' own ratios%n", SIZE, SIZE);
        System.out.printf("  floor                      %8.3f ms   1.00%n", median(floor) / 1e6);
        System.out.printf("  GLContext.readARGB         %8.3f ms   %.2f%s%n", median(readArgb) / 1e6,
                median(floorRatio), median(floorRatio) > 1.10 ? "*" : "");
        System.out.printf("  gljReadPixelGL2AWT ARGB    %8.3f ms   %.2f%s   (arrays made once)%n", median(toArgb) / 1e6,
                median(preallocatedRatio), median(preallocatedRatio) > 1.10 ? "*" : "");
        System.out.printf("  both arrays fresh          %8.3f ms   %.2f%s%n", median(fresh) / 1e6,
                median(freshRatio), median(freshRatio) > 1.10 ? "*" : "");
        System.out.printf("  new int[] of the result    %8.3f ms   readARGB against floor + it: %.2f%n",
                median(allocation) / 1e6, median(allocatedRatio));

        printCycles("an offscreen context", false, () -> new GLContext());
        printCycles("an OpenGL 3.3 core offscreen context", true,
                () -> new GLContext().setGLVersion(3, 3).setProfile(GLContext.Profile.CORE));
    }
}
