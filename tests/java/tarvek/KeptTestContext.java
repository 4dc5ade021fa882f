package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.io.File;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;

/** A fresh offscreen context of the library per test, and what the kept-pointer tests share. */
abstract class KeptTestContext {
    static final int SIZE = 32;
    /** What a buffer holds where the GL is not to write. */
    static final float UNTOUCHED = -99f;

    /** A triangle on the left half and one on the right half of the view. */
    static final float[] LEFT = {-0.9f, -0.9f, -0.1f, -0.9f, -0.5f, 0.9f};
    static final float[] RIGHT = {0.1f, -0.9f, 0.9f, -0.9f, 0.5f, 0.9f};
    static final int ARRAY_BUFFER = 0x8892;
    static final int ELEMENT_ARRAY_BUFFER = 0x8893;
    static final int PIXEL_PACK_BUFFER = 0x88EB;
    static final int PIXEL_UNPACK_BUFFER = 0x88EC;

    final GLFunc gl = new GLFuncKoxJNI();
    GLContext context;

    @BeforeEach
    void openContext() {
        context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE);
        context.open();
        gl.glViewport(0, 0, SIZE, SIZE);
        gl.glClearColor(0f, 0f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glColor3f(1f, 1f, 1f);
    }

    @AfterEach
    void destroyContext() {
        if (context != null && context.isOpen())
            assertTrue(context.destroy());
    }

    /** The whole picture, after clearing it for the next drawing. */
    int[] takePicture() {
        gl.glFinish();
        int[] picture = context.readARGB(0, 0, SIZE, SIZE);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        return picture;
    }

    /** The picture drawn so far equals that of the same triangles drawn by C. */
    void assertDrawnAsByC(float[] xy, float[] rgb) {
        int[] drawn = takePicture();
        KeptReference.drawTriangles(xy, rgb);
        int[] reference = takePicture();
        assertTrue(litPixels(reference) > 50, "the reference draws triangles");
        assertArrayEquals(reference, drawn);
    }

    static int litPixels(int[] picture) {
        int lit = 0;
        for (int p : picture)
            if ((p & 0xFFFFFF) != 0)
                lit++;
        return lit;
    }

    /** Moves what the collector may move, with garbage of all sizes in between. */
    static void churn() {
        List<Object> garbage = new ArrayList<>();
        for (int round = 0; round < 3; round++) {
            for (int i = 0; i < 2000; i++)
                garbage.add(new float[(i % 97) * 31 + 1]);
            garbage.clear();
            System.gc();
        }
    }

    /** The buffer, filled with UNTOUCHED before, holds what the GL gave C and nothing past it. */
    static void assertWrittenAsForC(float[] expected, float[] buffer) {
        assertArrayEquals(expected, Arrays.copyOf(buffer, expected.length));
        for (int i = expected.length; i < buffer.length; i++)
            assertEquals(UNTOUCHED, buffer[i], "element " + i + " past what the GL wrote");
    }

    void assertNoGLError() {
        assertEquals(GL_NO_ERROR, gl.glGetError(), "GL error");
    }

    /** Both triangles' vertices, the left one first. */
    static float[] leftThenRight() {
        float[] both = new float[12];
        System.arraycopy(LEFT, 0, both, 0, 6);
        System.arraycopy(RIGHT, 0, both, 6, 6);
        return both;
    }

    static byte[] bytesOf(float[] values) {
        ByteBuffer b = ByteBuffer.allocate(4 * values.length).order(ByteOrder.nativeOrder());
        b.asFloatBuffer().put(values);
        return b.array();
    }

    static byte[] bytesOf(int[] values) {
        ByteBuffer b = ByteBuffer.allocate(4 * values.length).order(ByteOrder.nativeOrder());
        b.asIntBuffer().put(values);
        return b.array();
    }

    /** The path of the context library this JVM loaded. */
    static String contextLibrary() {
        String name = GLContext.isJni12() ? "libTarvekKoxGljJNI12.so" : "libTarvekKoxGljJNI.so";
        for (String dir : System.getProperty("java.library.path").split(File.pathSeparator)) {
            File f = new File(dir, name);
            if (f.isFile())
                return f.getAbsolutePath();
        }
        throw new AssertionError(name + " is not on java.library.path");
    }
}
