package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;
import static tarvek.GLUEnum.*;

import java.util.function.IntFunction;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The plain GLU wrappers reach GLU with their arrays and bring its results back. */
class GLUWrapperTest {
    private static final GLUFunc glu = new GLUFuncKoxJNI();
    private static final GLFunc gl = new GLFuncKoxJNI();
    private static final String NOT_AVAILABLE = "GLU-String not avaiable !";
    private static final double[] IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    @BeforeAll
    static void openContext() {
        assertTrue(GlxFixture.open(16, 16), "the test's own GLX context");
    }

    @AfterAll
    static void closeContext() {
        GlxFixture.close();
    }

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

    /** One call of each typed overload of both mipmap builders with the given format. */
    static Stream<Arguments> mipmapOverloads() {
        return Stream.of(
                Arguments.of("byte", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_UNSIGNED_BYTE, new byte[16]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_UNSIGNED_BYTE, new byte[16])}),
                Arguments.of("short", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_UNSIGNED_SHORT, new short[16]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_UNSIGNED_SHORT, new short[16])}),
                Arguments.of("int", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_UNSIGNED_BYTE, new int[4]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_UNSIGNED_BYTE, new int[4])}),
                Arguments.of("float", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_FLOAT, new float[16]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_FLOAT, new float[16])}),
                Arguments.of("double", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_UNSIGNED_BYTE, new double[2]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_UNSIGNED_BYTE, new double[2])}),
                Arguments.of("boolean", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_UNSIGNED_BYTE, new boolean[16]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_UNSIGNED_BYTE, new boolean[16])}),
                Arguments.of("long", (IntFunction<int[]>) f -> new int[] {
                    glu.gluBuild1DMipmaps(GL_TEXTURE_1D, 4, 4, f, GL_UNSIGNED_BYTE, new long[2]),
                    glu.gluBuild2DMipmaps(GL_TEXTURE_2D, 4, 2, 2, f, GL_UNSIGNED_BYTE, new long[2])}));
    }

    @ParameterizedTest(name = "{0}[]")
    @MethodSource("mipmapOverloads")
    void mipmapBuildersLoadTheImageOrAnswerGlusErrorCode(String type, IntFunction<int[]> build) {
        assertArrayEquals(new int[] {0, 0}, build.apply(GL_RGBA));
        assertEquals(GL_NO_ERROR, gl.glGetError());
        assertArrayEquals(new int[] {GLU_INVALID_ENUM, GLU_INVALID_ENUM}, build.apply(12345));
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
