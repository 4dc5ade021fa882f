package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;
import static tarvek.GLUEnum.*;

import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The plain GLU wrappers reach GLU with their arrays and bring its results back. */
class GLUWrapperTest extends GlxContextTest {
    private static final String NOT_AVAILABLE = "GLU-String not avaiable !";
    private static final double[] IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    @Test
    void projectAndUnProjectWithIdentityMatrices() {
        int[] viewport = {0, 0, 100, 100};
        double[] x = {-1}, y = {-1}, z = {-1};
        assertEquals(1, glu.gluProject(0, 0, 0, IDENTITY, IDENTITY, viewport, x, y, z));
        assertArrayEquals(new double[] {50, 50, 0.5}, new double[] {x[0], y[0], z[0]});

        assertEquals(1, glu.gluUnProject(75, 25, 1, IDENTITY, IDENTITY, viewport, x, y, z));
        assertArrayEquals(new double[] {0.5, -0.5, 1}, new double[] {x[0], y[0], z[0]}, 1e-12);
        assertArrayEquals(new double[] {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, IDENTITY,
                "input arrays are not written");

        // A singular matrix cannot be inverted.
        assertEquals(0, glu.gluUnProject(1, 1, 1, new double[16], IDENTITY, viewport, x, y, z));
    }

    @Test
    void stringQueriesAnswerGluTextOrTheNotAvailableText() {
        assertEquals("invalid enumerant", glu.gluErrorString(GLU_INVALID_ENUM));
        assertEquals("out of memory", glu.gluErrorString(GLU_OUT_OF_MEMORY));
        assertEquals(NOT_AVAILABLE, glu.gluErrorString(0x7fff0000));
        assertTrue(glu.gluGetString(GLU_VERSION).startsWith("1."), glu.gluGetString(GLU_VERSION));
        assertEquals(NOT_AVAILABLE, glu.gluGetString(12345));
    }

    @Test
    void scaleImageWritesTheOutputImage() {
        byte[] in = new byte[2 * 2 * 4];
        for (int i = 0; i < in.length; i += 4) {
            in[i] = 10;
            in[i + 1] = 20;
            in[i + 2] = (byte) 200;
            in[i + 3] = (byte) 255;
        }
        byte[] out = new byte[4 * 4 * 4];
        assertEquals(0, glu.gluScaleImage(GL_RGBA, 2, 2, GL_UNSIGNED_BYTE, in, 4, 4,
                GL_UNSIGNED_BYTE, out));
        for (int i = 0; i < out.length; i += 4)
            assertArrayEquals(new byte[] {10, 20, (byte) 200, (byte) 255},
                    new byte[] {out[i], out[i + 1], out[i + 2], out[i + 3]}, "pixel " + i / 4);
        assertEquals(GLU_INVALID_ENUM, glu.gluScaleImage(12345, 2, 2, GL_UNSIGNED_BYTE, in, 4, 4,
                GL_UNSIGNED_BYTE, out));
    }

    /** Element type, GL type and element count of a 4-pixel RGBA image in each overload. */
    static Stream<Arguments> mipmapOverloads() {
        return Stream.of(
                Arguments.of(byte.class, GL_UNSIGNED_BYTE, 16),
                Arguments.of(short.class, GL_UNSIGNED_SHORT, 16),
                Arguments.of(int.class, GL_UNSIGNED_BYTE, 4),
                Arguments.of(float.class, GL_FLOAT, 16),
                Arguments.of(double.class, GL_UNSIGNED_BYTE, 2),
                Arguments.of(boolean.class, GL_UNSIGNED_BYTE, 16),
                Arguments.of(long.class, GL_UNSIGNED_BYTE, 2));
    }

    /** The 1D (4 x 1) and 2D (2 x 2) builders' results for the overload of the element type. */
    private static int[] buildMipmaps(Class<?> element, int type, int length, int format)
            throws ReflectiveOperationException {
        Object image = Array.newInstance(element, length);
        Class<?> array = image.getClass();
        Method oneD = GLUFunc.class.getMethod("gluBuild1DMipmaps", int.class, int.class, int.class,
                int.class, int.class, array);
        Method twoD = GLUFunc.class.getMethod("gluBuild2DMipmaps", int.class, int.class, int.class,
                int.class, int.class, int.class, array);
        return new int[] {
            (Integer) oneD.invoke(glu, GL_TEXTURE_1D, 4, 4, format, type, image),
            (Integer) twoD.invoke(glu, GL_TEXTURE_2D, 4, 2, 2, format, type, image)};
    }

    @ParameterizedTest(name = "{0}[]")
    @MethodSource("mipmapOverloads")
    void mipmapBuildersLoadTheImageOrAnswerGlusErrorCode(Class<?> element, int type, int length)
            throws ReflectiveOperationException {
        assertArrayEquals(new int[] {0, 0}, buildMipmaps(element, type, length, GL_RGBA));
        assertEquals(GL_NO_ERROR, gl.glGetError());
        assertArrayEquals(new int[] {GLU_INVALID_ENUM, GLU_INVALID_ENUM},
                buildMipmaps(element, type, length, 12345));
    }

    /** A call, and the exception it must throw before GLU sees its arrays. */
    static Stream<Arguments> shortArrays() {
        int[] viewport = {0, 0, 100, 100};
        double[] one = {0};
        float[] knots = {0, 0, 0, 0, 1, 1, 1, 1};
        return Stream.of(
                Arguments.of("gluProject: model has 15 elements, 16 needed", (Runnable) () ->
                        glu.gluProject(0, 0, 0, new double[15], IDENTITY, viewport, one, one, one)),
                Arguments.of("gluUnProject: view has 3 elements, 4 needed", (Runnable) () ->
                        glu.gluUnProject(0, 0, 0, IDENTITY, IDENTITY, new int[3], one, one, one)),
                Arguments.of("gluProject: winZ is null, 1 elements needed", (Runnable) () ->
                        glu.gluProject(0, 0, 0, IDENTITY, IDENTITY, viewport, one, one, null)),
                Arguments.of("gluPickMatrix: viewport has 2 elements, 4 needed", (Runnable) () ->
                        glu.gluPickMatrix(1, 1, 2, 2, new int[2])),
                Arguments.of("gluGetTessProperty: data has 0 elements, 1 needed", (Runnable) () -> {
                    int tess = glu.gluNewTess();
                    try {
                        glu.gluGetTessProperty(tess, GLU_TESS_WINDING_RULE, new double[0]);
                    } finally {
                        glu.gluDeleteTess(tess);
                    }
                }),
                // 8 knots of order 4: 4 control points of 3 floats, 5 apart.
                Arguments.of("gluNurbsCurve: control has 17 elements, 18 needed", (Runnable) () ->
                        withNurbs(n -> glu.gluNurbsCurve(n, 8, knots, 5, new float[17], 4,
                                GL_MAP1_VERTEX_3))),
                Arguments.of("gluNurbsCurve: knots has 7 elements, 8 needed", (Runnable) () ->
                        withNurbs(n -> glu.gluNurbsCurve(n, 8, new float[7], 3, new float[12], 4,
                                GL_MAP1_VERTEX_3))),
                // 4 x 4 points of 3 floats: 3 * 12 + 3 * 3 + 3.
                Arguments.of("gluNurbsSurface: control has 47 elements, 48 needed", (Runnable) () ->
                        withNurbs(n -> glu.gluNurbsSurface(n, 8, knots, 8, knots, 12, 3,
                                new float[47], 4, 4, GL_MAP2_VERTEX_3))),
                Arguments.of("gluPwlCurve: data has 5 elements, 6 needed", (Runnable) () ->
                        withNurbs(n -> glu.gluPwlCurve(n, 3, new float[5], 2, GLU_MAP1_TRIM_2))),
                // Rows of 3 RGB bytes are padded to the unpack alignment of 4.
                Arguments.of("gluBuild2DMipmaps: data has 20 elements, 21 needed", (Runnable) () ->
                        glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 3, 2, GL_RGB, GL_UNSIGNED_BYTE,
                                new byte[20])),
                Arguments.of("gluBuild1DMipmaps: data has 3 elements, 16 needed", (Runnable) () ->
                        glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, GL_RGBA, GL_FLOAT, new float[3])),
                Arguments.of("gluScaleImage: dataOut has 15 elements, 16 needed", (Runnable) () ->
                        glu.gluScaleImage(GL_RGBA, 1, 1, GL_UNSIGNED_BYTE, new byte[4], 2, 2,
                                GL_UNSIGNED_BYTE, new byte[15])));
    }

    private static void withNurbs(java.util.function.IntConsumer body) {
        int nurb = glu.gluNewNurbsRenderer();
        try {
            glu.gluBeginCurve(nurb);
            body.accept(nurb);
        } finally {
            glu.gluDeleteNurbsRenderer(nurb);
        }
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("shortArrays")
    void arraysShorterThanGluReadsOrWritesAreRefused(String message, Runnable call) {
        RuntimeException e = assertThrows(RuntimeException.class, call::run);
        assertTrue(e instanceof ArrayIndexOutOfBoundsException || e instanceof NullPointerException,
                e.toString());
        assertEquals(message, e.getMessage());
    }

    @Test
    void aPixelStoreWhoseImageOutgrowsEveryArrayIsRefused() {
        // The rows' bytes times the skipped rows pass 2^63: the need must not wrap below the array.
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, Integer.MAX_VALUE);
        gl.glPixelStorei(GL_UNPACK_SKIP_ROWS, Integer.MAX_VALUE);
        try {
            ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                    () -> glu.gluScaleImage(GL_RGBA, 2, 2, GL_UNSIGNED_BYTE, new byte[16], 1, 1,
                            GL_UNSIGNED_BYTE, new byte[4]));
            assertTrue(e.getMessage().startsWith("gluScaleImage: dataIn has 16 elements, "),
                    e.getMessage());
        } finally {
            gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            gl.glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        }
    }

    @Test
    void imagesBeyondGlusIntSizesAreRefusedBeforeGluSeesThem() {
        // 3 components of 2 bytes a pixel wrap GLU's working size to 2 bytes,
        // which GLU then fills with the whole image.
        int wide = 715827883;
        byte[] big = new byte[wide];
        byte[] small = new byte[4];
        String need = "image of format 0x1907 and type 0x8032 needs 4294967298 bytes in GLU's"
                + " working images, beyond the 2147483647 of GLU's int sizes";
        Object[][] cases = {
            {"gluScaleImage: a 715827883 x 1 " + need, (Runnable) () -> glu.gluScaleImage(GL_RGB,
                    wide, 1, GL_UNSIGNED_BYTE_3_3_2, big, 1, 1, GL_UNSIGNED_BYTE_3_3_2, small)},
            {"gluScaleImage: a 715827883 x 1 " + need, (Runnable) () -> glu.gluScaleImage(GL_RGB,
                    1, 1, GL_UNSIGNED_BYTE_3_3_2, small, wide, 1, GL_UNSIGNED_BYTE_3_3_2, big)},
            {"gluBuild1DMipmaps: a 715827883 x 1 " + need, (Runnable) () -> glu.gluBuild1DMipmaps(
                    GL_TEXTURE_1D, GL_RGB, wide, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, big)},
            {"gluBuild2DMipmaps: a 715827883 x 1 " + need, (Runnable) () -> glu.gluBuild2DMipmaps(
                    GL_TEXTURE_2D, GL_RGB, wide, 1, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, big)},
        };
        for (Object[] c : cases)
            assertEquals(c[0], assertThrows(IllegalArgumentException.class,
                    ((Runnable) c[1])::run).getMessage());
    }

    @Test
    void anImageExactlyAsLongAsItsPaddedRowsIsAccepted() {
        assertEquals(0, glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 3, 2, GL_RGB, GL_UNSIGNED_BYTE,
                new byte[21]));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void propertiesComeBackThroughTheOutputArray() {
        int tess = glu.gluNewTess();
        int nurb = glu.gluNewNurbsRenderer();
        try {
            double[] d = {0};
            glu.gluGetTessProperty(tess, GLU_TESS_WINDING_RULE, d);
            assertEquals(GLU_TESS_WINDING_ODD, d[0]);
            glu.gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
            glu.gluGetTessProperty(tess, GLU_TESS_WINDING_RULE, d);
            assertEquals(GLU_TESS_WINDING_NONZERO, d[0]);

            float[] f = {0};
            glu.gluNurbsProperty(nurb, GLU_SAMPLING_TOLERANCE, 12.5f);
            glu.gluGetNurbsProperty(nurb, GLU_SAMPLING_TOLERANCE, f);
            assertEquals(12.5f, f[0]);
        } finally {
            glu.gluDeleteTess(tess);
            glu.gluDeleteNurbsRenderer(nurb);
        }
    }
}
