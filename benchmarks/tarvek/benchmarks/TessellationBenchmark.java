package tarvek.benchmarks;

import tarvek.GLContext;
import tarvek.GLUEnum;
import tarvek.GLUFunc;
import tarvek.GLUFuncKoxJNI;
import tarvek.GLUTessellation;
import tarvek.GLUTessellatorCallbackAdapter;

/**
 * Vertices per second that GLU tessellates a concave star of 10,000 points
 * into when its begin, vertex and end callbacks are Java methods, against the
 * same star with C callbacks, in one run after warm-up. Both sides feed the
 * vertices and end the polygon; the Java side through the binding, with the
 * callbacks named by signature and, on a second tessellator, as a
 * {@link tarvek.GLUTessellatorCallback}.
 */
public final class TessellationBenchmark {
    private static final int POINTS = 10_000;
    private static final int WARMUP = 20;
    private static final int ROUNDS = 15;

    /** Counts what GLU calls back. */
    public static final class Counter {
        long vertices;
        long primitives;

        public void begin(int type) {
            primitives++;
        }

        public void vertex(double[] xyz) {
            vertices++;
        }

        public void end() {
        }
    }

    /** Counts what GLU calls back, as the interface form. */
    static final class InterfaceCounter extends GLUTessellatorCallbackAdapter {
        long vertices;

        @Override
        public void begin(int type) {
        }

        @Override
        public void vertex(Object data) {
            vertices++;
        }

        @Override
        public void end() {
        }
    }

    private TessellationBenchmark() {
    }

    public static void main(String[] args) {
        System.load(System.getProperty("tarvek.bench.glu"));
        double[] xyz = new double[3 * POINTS];
        for (int i = 0; i < POINTS; i++) {
            double r = i % 2 == 0 ? 10 : 6;
            double a = 2 * Math.PI * i / POINTS;
            xyz[3 * i] = r * Math.cos(a);
            xyz[3 * i + 1] = r * Math.sin(a);
        }
        int[] contours = {POINTS};
        GLUFunc glu = new GLUFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(16, 16)) {
            context.open();
            int tess = glu.gluNewTess();
            Counter counter = new Counter();
            glu.gluTessCallback(tess, GLUEnum.GLU_TESS_BEGIN, counter, "begin", "(I)V", 0, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLUEnum.GLU_TESS_VERTEX, counter, "vertex", "([D)V", 3, 0, 0, 0, 0);
            glu.gluTessCallback(tess, GLUEnum.GLU_TESS_END, counter, "end", "()V", 0, 0, 0, 0, 0);
            GLUTessellation tessellation = new GLUTessellation(glu);
            int objects = glu.gluNewTess();
            InterfaceCounter interfaceCounter = new InterfaceCounter();
            tessellation.gluTessCallback(objects, interfaceCounter);
            double[][] points = new double[POINTS][];
            for (int i = 0; i < POINTS; i++)
                points[i] = new double[] {xyz[3 * i], xyz[3 * i + 1], 0};

            double javaBest = Double.MAX_VALUE;
            double interfaceBest = Double.MAX_VALUE;
            double cBest = Double.MAX_VALUE;
            long interfaceVertices = 0;
            long javaVertices = 0;
            long cVertices = 0;
            for (int round = 0; round < WARMUP + ROUNDS; round++) {
                counter.vertices = 0;
                long t0 = System.nanoTime();
                glu.gluTessBeginPolygon(tess, (int[]) null);
                glu.gluTessBeginContour(tess);
                for (double[] p : points)
                    glu.gluTessVertex(tess, p, p);
                glu.gluTessEndContour(tess);
                glu.gluTessEndPolygon(tess);
                long t1 = System.nanoTime();
                long inC = GluReference.tessellate(xyz, contours, GLUEnum.GLU_TESS_WINDING_ODD);
                long t2 = System.nanoTime();
                interfaceCounter.vertices = 0;
                tessellation.gluTessBeginPolygon(objects, null);
                glu.gluTessBeginContour(objects);
                for (double[] p : points)
                    tessellation.gluTessVertex(objects, p, p);
                glu.gluTessEndContour(objects);
                tessellation.gluTessEndPolygon(objects);
                long t3 = System.nanoTime();
                if (round < WARMUP)
                    continue;
                javaVertices = counter.vertices;
                interfaceVertices = interfaceCounter.vertices;
                cVertices = inC;
                javaBest = Math.min(javaBest, (t1 - t0) / 1e9);
                cBest = Math.min(cBest, (t2 - t1) / 1e9);
                interfaceBest = Math.min(interfaceBest, (t3 - t2) / 1e9);
            }
            glu.gluDeleteTess(tess);
            tessellation.gluDeleteTess(objects);
            if (javaVertices != cVertices || interfaceVertices != cVertices) {
                System.err.println("Java received " + javaVertices + " vertices, the interface form "
                        + interfaceVertices + ", C " + cVertices);
                System.exit(1);
            }
            double javaRate = javaVertices / javaBest;
            double cRate = cVertices / cBest;
            double interfaceRate = interfaceVertices / interfaceBest;
            System.out.printf("GLU tessellation (%s), concave star of %d points, %d vertices out,"
                    + " best of %d rounds after %d%n", GLContext.isJni12() ? "JNI 1.2" : "JNI 1.1",
                    POINTS, javaVertices, ROUNDS, WARMUP);
            System.out.printf("  Java callbacks   %12.0f vertices/s  (%.2f ms)%n", javaRate, javaBest * 1e3);
            System.out.printf("  C callbacks      %12.0f vertices/s  (%.2f ms)%n", cRate, cBest * 1e3);
            System.out.printf("  interface form   %12.0f vertices/s  (%.2f ms)%n", interfaceRate,
                    interfaceBest * 1e3);
            System.out.printf("  C / Java         %12.2f%n", cRate / javaRate);
            System.out.printf("  C / interface    %12.2f%n", cRate / interfaceRate);
            System.out.printf("  Java / interface %12.2f%n", javaRate / interfaceRate);
        }
    }
}
