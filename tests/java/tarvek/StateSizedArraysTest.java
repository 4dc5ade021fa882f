package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.util.Arrays;
import java.util.function.Consumer;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Arrays whose length the pname or the GL state decides, in the plain binding
 * and in CheckingGL, against the real GL: listed pnames are checked, others go
 * through the library's block, state-sized answers are checked by the state.
 */
class StateSizedArraysTest extends GlxContextTest {
    private static final int PRIMITIVE_BOUNDING_BOX = 0x92BE;
    private static final int TEXTURE_SWIZZLE_RGBA = 0x8E46;
    private static final int DEVICE_LUID = 0x9599;
    private static final int DEVICE_NODE_MASK = 0x959A;
    private static final int COMPRESSED_TEXTURE_FORMATS = 0x86A3;
    private static final int NUM_COMPRESSED_TEXTURE_FORMATS = 0x86A2;
    private static final GLFunc checking = new CheckingGL(gl);

    @BeforeEach
    void noErrorsLeft() {
        while (gl.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
    }

    @Test
    void laterPnamesOfSeveralValuesAreCounted() {
        refusedShort(() -> gl.glGetIntegerv(PRIMITIVE_BOUNDING_BOX, new int[1]), "glGetIntegerv: params has 1 elements, 8 needed");
        float[] box = new float[8];
        gl.glGetFloatv(PRIMITIVE_BOUNDING_BOX, box);
        assertArrayEquals(new float[] {-1, -1, -1, 1, 1, 1, 1, 1}, box);
        refusedShort(() -> gl.glTexParameteriv(GL_TEXTURE_2D, TEXTURE_SWIZZLE_RGBA, new int[1]),
                "glTexParameteriv: params has 1 elements, 4 needed");
        refusedShort(() -> checking.glGetIntegerv(PRIMITIVE_BOUNDING_BOX, new int[7]), "glGetIntegerv: params has 7 elements, 8 needed");
    }

    /** A pname no table lists: the GL writes into the library's block, the array gets its share. */
    @Test
    void anUnlistedPnameGoesThroughTheLibrarysBlock() {
        int unlisted = 0x7FFF;
        int[] values = {7, 7};
        gl.glGetIntegerv(unlisted, values);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        assertArrayEquals(new int[] {7, 7}, values, "as it was, since the GL wrote nothing");
        refusedNull(() -> gl.glGetIntegerv(unlisted, null), "glGetIntegerv: params is null");
        // An input of an unlisted pname gives its elements, zeros after them.
        gl.glTexParameteriv(GL_TEXTURE_2D, unlisted, new int[0]);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
    }

    @ParameterizedTest
    @ValueSource(ints = {DEVICE_LUID, DEVICE_NODE_MASK})
    void pnamesThatCrashTheGLsQueryAreRefused(int pname) {
        String text = String.format("0x%04X is refused", pname);
        for (Consumer<int[]> call : Arrays.<Consumer<int[]>>asList(a -> gl.glGetIntegerv(pname, a),
                a -> checking.glGetIntegerv(pname, a))) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> call.accept(new int[64]));
            assertTrue(e.getMessage().startsWith("glGetIntegerv: " + text), e.getMessage());
        }
        assertThrows(IllegalArgumentException.class, () -> gl.glGetBooleanv(pname, new boolean[64]));
        assertThrows(IllegalArgumentException.class, () -> gl.glGetDoublev(pname, new double[64]));
        assertThrows(IllegalArgumentException.class, () -> gl.glGetFloatv(pname, new float[64]));
    }

    @Test
    void compressedFormatsAreSizedByTheirCount() {
        int[] count = new int[1];
        gl.glGetIntegerv(NUM_COMPRESSED_TEXTURE_FORMATS, count);
        int n = count[0];
        assertTrue(n > 1, "this GL offers compressed formats: " + n);
        int[] all = new int[n];
        gl.glGetIntegerv(COMPRESSED_TEXTURE_FORMATS, all);
        // A shorter array takes its own length's worth of the block.
        int[] first = new int[1];
        gl.glGetIntegerv(COMPRESSED_TEXTURE_FORMATS, first);
        assertEquals(all[0], first[0]);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        refusedShort(() -> checking.glGetIntegerv(COMPRESSED_TEXTURE_FORMATS, new int[n - 1]),
                "glGetIntegerv: params has " + (n - 1) + " elements, " + n + " needed");
        checking.glGetIntegerv(COMPRESSED_TEXTURE_FORMATS, new int[n]);
    }

    /** Evaluator queries: GL_ORDER and GL_DOMAIN by the map's kind, GL_COEFF by its order. */
    @Test
    void evaluatorQueriesAreCountedByTheMap() {
        double[] points = new double[3 * 5 * 2];
        gl.glMap2d(GL_MAP2_VERTEX_3, 0, 1, 3, 5, 0, 1, 15, 2, points);
        for (GLFunc g : new GLFunc[] {gl, checking}) {
            refusedNull(() -> g.glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, null), "glGetMapiv: v is null, 1 elements needed");
            refusedShort(() -> g.glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, new int[1]), "glGetMapiv: v has 1 elements, 2 needed");
            refusedShort(() -> g.glGetMapfv(GL_MAP2_VERTEX_3, GL_DOMAIN, new float[3]), "glGetMapfv: v has 3 elements, 4 needed");
            refusedShort(() -> g.glGetMapdv(GL_MAP2_VERTEX_3, GL_COEFF, new double[29]), "glGetMapdv: v has 29 elements, 30 needed");
        }
        int[] order = new int[2];
        gl.glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, order);
        assertArrayEquals(new int[] {5, 2}, order);
        checking.glGetMapdv(GL_MAP2_VERTEX_3, GL_COEFF, new double[30]);
    }

    @Test
    void pixelMapsAreCountedByTheirSize() {
        gl.glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 8, new float[8]);
        for (GLFunc g : new GLFunc[] {gl, checking}) {
            refusedShort(() -> g.glGetPixelMapfv(GL_PIXEL_MAP_I_TO_R, new float[7]), "glGetPixelMapfv: values has 7 elements, 8 needed");
            refusedShort(() -> g.glGetPixelMapusv(GL_PIXEL_MAP_I_TO_R, new short[7]), "glGetPixelMapusv: values has 7 elements, 8 needed");
            refusedNull(() -> g.glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_R, null), "glGetPixelMapuiv: values is null, 8 elements needed");
        }
        float[] map = new float[8];
        checking.glGetPixelMapfv(GL_PIXEL_MAP_I_TO_R, map);
    }

    private static void refusedShort(Runnable call, String message) {
        assertEquals(message, assertThrows(ArrayIndexOutOfBoundsException.class, call::run).getMessage());
    }

    private static void refusedNull(Runnable call, String message) {
        assertEquals(message, assertThrows(NullPointerException.class, call::run).getMessage());
    }
}
