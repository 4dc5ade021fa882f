package tarvek.benchmarks;

import tarvek.GLContext;
import tarvek.GLEnum;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;
import tarvek.GLModernKoxJNI;

/**
 * What drawing from Java arrays costs: glDrawArrays, glDrawElements,
 * glArrayElement and glVertexPointer through the binding, which copies what
 * each draw reads into memory of its own, against the same calls from C on C
 * arrays, in one run on one context; glVertexPointer and
 * glVertexAttribPointer (through GLModernKoxJNI) also against their floors.
 */
public final class KeptArraysBenchmark {
    private static final int ROUNDS = 5;
    private static final GLFunc gl = new GLFuncKoxJNI();
    private static final GLModernKoxJNI modern = new GLModernKoxJNI();
    private static final double POINTER_GOAL = 3;
    private static final int POINTER_ROUNDS = 15;
    private static final int ATTRIBUTE = 1;

    private KeptArraysBenchmark() {
    }

    private static native long drawArraysInC(int vertices, int n);

    private static native long drawElementsInC(int vertices, int n);

    private static native long arrayElementsInC(int vertices, int n);

    private static native long vertexPointerInC(int n);

    private static native long vertexAttribPointerInC(int index, int n);

    private static native void emptyPointer(int size, int type, int stride, float[] pointer);

    private static native void emptyAttribPointer(int index, int size, int type, boolean normalized, int stride,
            float[] pointer);

    /** Points of a 16 x 16 view, xy pairs, as the C side makes them. */
    private static float[] points(int vertices) {
        float[] xy = new float[2 * vertices];
        for (int i = 0; i < vertices; i++) {
            xy[2 * i] = (i % 16) / 8.0f - 0.97f;
            xy[2 * i + 1] = (i / 16 % 16) / 8.0f - 0.97f;
        }
        return xy;
    }

    private interface Timed {
        long nanos(int n);
    }

    /** Best nanoseconds per call over the rounds. */
    private static double best(Timed timed, int n) {
        timed.nanos(Math.max(1, n / 10)); // warm up
        double best = Double.MAX_VALUE;
        for (int round = 0; round < ROUNDS; round++)
            best = Math.min(best, timed.nanos(n) / (double) n);
        return best;
    }

    /** Prints a row: n calls through the binding, then glFinish, against the same from C. */
    private static void compare(String what, int n, Runnable binding, Timed c) {
        double fromJava = best(k -> {
            long t0 = System.nanoTime();
            for (int i = 0; i < k; i++)
                binding.run();
            gl.glFinish();
            return System.nanoTime() - t0;
        }, n);
        double fromC = best(c, n);
        System.out.printf("  %-38s %12.1f ns %12.1f ns %8.2f%n", what, fromJava, fromC,
                fromJava / fromC);
    }

    /**
     * Pointer calls against their floors: an empty native of the same shape
     * plus the C call, each the best of the rounds, the rows measured in turn
     * in each round so that a busy spell of the machine falls on all alike.
     */
    private static void pointersAgainstFloors(float[] xy) {
        int n = 200_000;
        CallRow[] rows = {
            new CallRow("glVertexPointer float[]", n,
                    k -> {
                        for (int i = 0; i < k; i++)
                            gl.glVertexPointer(2, GLEnum.GL_FLOAT, 0, xy);
                    },
                    k -> {
                        for (int i = 0; i < k; i++)
                            emptyPointer(2, GLEnum.GL_FLOAT, 0, xy);
                    },
                    KeptArraysBenchmark::vertexPointerInC),
            new CallRow("glVertexAttribPointer float[]", n,
                    k -> {
                        for (int i = 0; i < k; i++)
                            modern.glVertexAttribPointer(ATTRIBUTE, 2, GLEnum.GL_FLOAT, false, 0, xy);
                    },
                    k -> {
                        for (int i = 0; i < k; i++)
                            emptyAttribPointer(ATTRIBUTE, 2, GLEnum.GL_FLOAT, false, 0, xy);
                    },
                    k -> vertexAttribPointerInC(ATTRIBUTE, k)),
        };
        for (int round = 0; round < POINTER_ROUNDS; round++)
            for (CallRow row : rows)
                row.measure();
        System.out.printf("  pointer calls, best of %d rounds, against an empty native of the same shape"
                + " plus the C call (goal %.0f):%n", POINTER_ROUNDS, POINTER_GOAL);
        for (CallRow row : rows)
            System.out.printf("  %-30s wrapper %6.1f ns, empty native %5.1f ns, C %5.1f ns,"
                    + " wrapper/(empty + C) %.2f%s%n", row.name, row.wrapperNs, row.floorNs, row.cNs,
                    row.ratio(), row.ratio() > POINTER_GOAL ? "*" : "");
    }

    public static void main(String[] args) {
        System.load(System.getProperty("tarvek.bench.baseline"));
        try (GLContext context = new GLContext().setOffscreen(true).setSize(16, 16)) {
            // open() throws GLException, with the reason, when there is no context.
            context.open();
            System.out.printf("Client arrays from Java arrays (%s), best of %d rounds%n",
                    GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1", ROUNDS);
            System.out.printf("  %-38s %15s %15s %8s%n", "call", "binding", "C", "ratio");
            gl.glEnableClientState(GLEnum.GL_VERTEX_ARRAY);
            for (int vertices : new int[] {3, 100_000}) {
                float[] xy = points(vertices);
                int[] indices = new int[vertices];
                for (int i = 0; i < vertices; i++)
                    indices[i] = i;
                int n = vertices < 100 ? 200_000 : 200;
                gl.glVertexPointer(2, GLEnum.GL_FLOAT, 0, xy);
                compare("glDrawArrays of " + vertices, n,
                        () -> gl.glDrawArrays(GLEnum.GL_POINTS, 0, vertices),
                        k -> drawArraysInC(vertices, k));
                compare("glDrawElements of " + vertices, n,
                        () -> gl.glDrawElements(GLEnum.GL_POINTS, vertices, GLEnum.GL_UNSIGNED_INT,
                                indices),
                        k -> drawElementsInC(vertices, k));
                compare("glBegin, glArrayElement x " + vertices + ", glEnd", Math.max(2, n / 20),
                        () -> {
                            gl.glBegin(GLEnum.GL_POINTS);
                            for (int v = 0; v < vertices; v++)
                                gl.glArrayElement(v);
                            gl.glEnd();
                        }, k -> arrayElementsInC(vertices, k));
            }
            float[] xy = points(3);
            compare("glVertexPointer", 200_000, () -> gl.glVertexPointer(2, GLEnum.GL_FLOAT, 0, xy),
                    KeptArraysBenchmark::vertexPointerInC);
            pointersAgainstFloors(xy);
            if (gl.glGetError() != 0)
                System.out.println("  the GL reported an error: the figures are not of working calls");
        }
    }
}
