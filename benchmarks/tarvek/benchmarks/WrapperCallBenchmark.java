package tarvek.benchmarks;

import static tarvek.GLEnum.*;

import java.util.ArrayList;
import java.util.List;
import tarvek.GLContext;
import tarvek.GLFunc;
import tarvek.GLFuncKoxJNI;

/**
 * What bound GL wrappers cost, all in one run on one context: each call
 * through GLFuncKoxJNI against its floor (an empty native of the baseline
 * library that takes the same arguments and makes the same pins and releases
 * of the same arrays) plus the same GL call made from C through an entry-point
 * pointer. The binding adds nothing of its own when wrapper / (floor + C)
 * stays near 1. In the JNI 1.2 variant, where arrays are not copied, the
 * megabyte transfers are also held against the C call alone.
 */
public final class WrapperCallBenchmark {
    private static final int ROUNDS = 25;
    private static final int CALLS = 1_500_000;
    private static final int TRANSFERS = 20;
    private static final int SIZE = 512;
    private static final double GOAL = 1.10;

    private WrapperCallBenchmark() {
    }

    /** An empty native with the arguments of glColor3f. */
    private static native void emptyNative(float red, float green, float blue);

    private static native void floorGetFloatv(int pname, float[] params);

    private static native void floorLightfv(int light, int pname, float[] params);

    private static native void floorTexImage2DBytes(int target, int level, int internalFormat, int width,
            int height, int border, int format, int type, byte[] pixels);

    private static native void floorTexImage2DInts(int target, int level, int internalFormat, int width,
            int height, int border, int format, int type, int[] pixels);

    private static native void floorReadPixelsBytes(int x, int y, int width, int height, int format,
            int type, byte[] pixels);

    private static native void floorReadPixelsInts(int x, int y, int width, int height, int format,
            int type, int[] pixels);

    /** Nanoseconds for n calls of glColor3f from C. */
    private static native long colorInC(int n);

    private static native long getFloatvInC(int n);

    private static native long lightfvInC(int n);

    private static native long texImage2DInC(int width, int height, int n);

    private static native long readPixelsInC(int width, int height, int n);

    private static native void checkedFloorGetFloatv(int pname, float[] params);

    private static native void checkedFloorLightfv(int light, int pname, float[] params);

    public static void main(String[] args) {
        System.load(System.getProperty("tarvek.bench.baseline"));
        GLFunc gl = new GLFuncKoxJNI();
        try (GLContext context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE)) {
            context.open();
            List<CallRow> rows = rows(gl);
            // Every other round runs backwards, so that no row always follows the same one.
            for (int round = 0; round < ROUNDS; round++)
                for (int i = 0; i < rows.size(); i++)
                    rows.get(round % 2 == 0 ? i : rows.size() - 1 - i).measure();
            print(rows, gl.glGetError());
        }
    }

    private static List<CallRow> rows(GLFunc gl) {
        float[] matrix = new float[16];
        float[] diffuse = {1f, 0.5f, 0.25f, 1f};
        byte[] bytes = new byte[SIZE * SIZE * 4];
        int[] ints = new int[SIZE * SIZE];
        int[] texture = new int[1];
        gl.glGenTextures(1, texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture[0]);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        String image = SIZE + " x " + SIZE + " RGBA";
        List<CallRow> rows = new ArrayList<>();
        rows.add(new CallRow("glColor3f", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glColor3f(i & 1, 0.5f, 0.25f);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        emptyNative(i & 1, 0.5f, 0.25f);
                },
                WrapperCallBenchmark::colorInC));
        rows.add(new CallRow("glGetFloatv MODELVIEW float[16]", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorGetFloatv(GL_MODELVIEW_MATRIX, matrix);
                },
                WrapperCallBenchmark::getFloatvInC).checked(n -> {
                    for (int i = 0; i < n; i++)
                        checkedFloorGetFloatv(GL_MODELVIEW_MATRIX, matrix);
                }));
        rows.add(new CallRow("glLightfv float[4]", CALLS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
                },
                WrapperCallBenchmark::lightfvInC).checked(n -> {
                    for (int i = 0; i < n; i++)
                        checkedFloorLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
                }));
        rows.add(new CallRow("glTexImage2D " + image + " byte[]", TRANSFERS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorTexImage2DBytes(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                bytes);
                },
                n -> texImage2DInC(SIZE, SIZE, n)));
        rows.add(new CallRow("glTexImage2D " + image + " int[]", TRANSFERS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, ints);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorTexImage2DInts(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                ints);
                },
                n -> texImage2DInC(SIZE, SIZE, n)));
        rows.add(new CallRow("glReadPixels " + image + " byte[]", TRANSFERS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorReadPixelsBytes(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
                },
                n -> readPixelsInC(SIZE, SIZE, n)));
        rows.add(new CallRow("glReadPixels " + image + " int[]", TRANSFERS,
                n -> {
                    for (int i = 0; i < n; i++)
                        gl.glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, ints);
                },
                n -> {
                    for (int i = 0; i < n; i++)
                        floorReadPixelsInts(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, ints);
                },
                n -> readPixelsInC(SIZE, SIZE, n)));
        return rows;
    }

    private static void print(List<CallRow> rows, int error) {
        boolean jni12 = GLContext.isJni12();
        System.out.printf("GL wrapper calls (%s), best of %d rounds, ns per call%n", jni12 ? "JNI 1.2" : "JNI 1.1",
                ROUNDS);
        System.out.printf("  %-34s %10s %10s %10s %8s %10s %8s%n", "call", "wrapper", "floor", "C call", "w/(f+C)",
                "floor+len", "w/(fl+C)");
        for (CallRow row : rows) {
            String checked = row.checkedFloor == null ? String.format("%10s %8s", "", "")
                    : String.format("%10.1f %8.3f", row.checkedFloorNs, row.wrapperNs / (row.checkedFloorNs + row.cNs));
            System.out.printf("  %-34s %10.1f %10.1f %10.1f %7.3f%s %s%n", row.name, row.wrapperNs, row.floorNs,
                    row.cNs, row.ratio(), row.ratio() <= GOAL ? " " : "*", checked);
        }
        System.out.printf("  goal: every wrapper within %.0f%% of its floor plus the C call (* where not);%n",
                (GOAL - 1) * 100);
        System.out.printf("  floor+len: the floor with the binding's length check of the array%n");
        if (jni12) {
            System.out.printf("  1 MiB transfers against the C call alone (goal %.2f):%n", GOAL);
            for (CallRow row : rows)
                if (row.calls == TRANSFERS)
                    System.out.printf("  %-34s %10.3f%s%n", row.name, row.wrapperNs / row.cNs,
                            row.wrapperNs / row.cNs <= GOAL ? "" : "*");
        }
        if (error != GL_NO_ERROR)
            System.out.printf("  the GL reported error 0x%04X: the figures are not of working calls%n", error);
    }
}
