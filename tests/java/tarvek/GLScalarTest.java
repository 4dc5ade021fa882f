package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Scalar GL wrappers reach the GL of a current context. */
class GLScalarTest extends GlxContextTest {
    private static final GLFunc gl = new GLFuncKoxJNI();

    @BeforeEach
    void freshState() {
        while (gl.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
        gl.glDisable(GL_LIGHTING);
        gl.glDisable(GL_COLOR_MATERIAL);
        gl.glDisable(GL_DEPTH_TEST);
        gl.glMatrixMode(GL_PROJECTION);
        gl.glLoadIdentity();
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
    }

    @Test
    void enableAndDisableReachTheGL() {
        gl.glEnable(GL_DEPTH_TEST);
        assertTrue(gl.glIsEnabled(GL_DEPTH_TEST));
        gl.glDisable(GL_DEPTH_TEST);
        assertFalse(gl.glIsEnabled(GL_DEPTH_TEST));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void clearColourFillsThePixels() {
        gl.glClearColor(1f, 0f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        assertPixel(0xFFFF0000, 8, 8);
        gl.glClearColor(0f, 1f, 0f, 1f);
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 0, 4, 4);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);
        assertPixel(0xFF00FF00, 1, 1);
        assertPixel(0xFFFF0000, 12, 12);
    }

    @Test
    void aBadEnumIsReportedByGlGetError() {
        gl.glEnable(0x1234);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        assertEquals(GL_NO_ERROR, gl.glGetError());
        gl.glMatrixMode(GL_TEXTURE + 100);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
    }

    @Test
    void stringQueries() {
        String version = gl.glGetString(GL_VERSION);
        assertTrue(version.matches("\\d+\\.\\d+.*"), version);
        assertFalse(gl.glGetString(GL_RENDERER).isEmpty());
        assertEquals("GL-String not avaiable !", gl.glGetString(0x1234));
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
    }

    @Test
    void displayListsGetNamesAndRun() {
        int list = gl.glGenLists(2);
        assertNotEquals(0, list);
        assertFalse(gl.glIsList(0));
        gl.glNewList(list, GL_COMPILE);
        gl.glClearColor(0f, 0f, 1f, 1f);
        gl.glEndList();
        assertTrue(gl.glIsList(list));
        gl.glClearColor(1f, 1f, 1f, 1f);
        gl.glCallList(list);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        assertPixel(0xFF0000FF, 3, 3);
        gl.glDeleteLists(list, 2);
        assertFalse(gl.glIsList(list));
    }

    static Stream<Arguments> colourCalls() {
        return Stream.of(
                Arguments.of("unsigned bytes are zero-extended", 0xFFFF007F,
                        (Consumer<GLFunc>) g -> g.glColor3ub((byte) -1, (byte) 0, (byte) 127)),
                Arguments.of("unsigned shorts are zero-extended", 0xFFFF0000,
                        (Consumer<GLFunc>) g -> g.glColor3us((short) -1, (short) 0, (short) 0)),
                Arguments.of("unsigned ints keep their bits", 0xFF0000FF,
                        (Consumer<GLFunc>) g -> g.glColor3ui(0, 0, -1)),
                Arguments.of("signed bytes are sign-extended", 0xFF00FF00,
                        (Consumer<GLFunc>) g -> g.glColor3b((byte) -1, (byte) 127, (byte) -128)),
                Arguments.of("signed shorts are sign-extended", 0xFF0000FF,
                        (Consumer<GLFunc>) g -> g.glColor3s((short) -1, (short) 0, Short.MAX_VALUE)),
                Arguments.of("doubles", 0xFF00FFFF,
                        (Consumer<GLFunc>) g -> g.glColor3d(0.0, 1.0, 1.0)),
                Arguments.of("four floats", 0xFFFFFF00,
                        (Consumer<GLFunc>) g -> g.glColor4f(1f, 1f, 0f, 1f)));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("colourCalls")
    void scalarArgumentsArriveConverted(String what, int expected, Consumer<GLFunc> colour) {
        gl.glClearColor(0.5f, 0.5f, 0.5f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        colour.accept(gl);
        fullQuad(0f, 0f, 1f);
        assertPixel(expected, 8, 8);
    }

    @Test
    void theDefaultLightShadesColourMaterial() {
        gl.glClearColor(0f, 0f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glEnable(GL_LIGHTING);
        gl.glEnable(GL_LIGHT0);
        gl.glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        gl.glEnable(GL_COLOR_MATERIAL);
        gl.glColor3f(0f, 0f, 1f);
        // Facing the default light: full diffuse blue.
        fullQuad(0f, 0f, 1f);
        assertPixel(0xFF0000FF, 8, 8);
        // Facing away: only the light model's ambient 0.2 remains.
        fullQuad(0f, 0f, -1f);
        int blue = GlxFixture.pixel(8, 8) & 0xFF;
        assertTrue(Math.abs(blue - 51) <= 2, "ambient blue " + blue);
        assertEquals(0, GlxFixture.pixel(8, 8) & 0x00FFFF00);
    }

    private static void fullQuad(float nx, float ny, float nz) {
        gl.glBegin(GL_QUADS);
        gl.glNormal3f(nx, ny, nz);
        gl.glVertex2f(-1f, -1f);
        gl.glVertex2f(1f, -1f);
        gl.glVertex2f(1f, 1f);
        gl.glVertex2f(-1f, 1f);
        gl.glEnd();
    }

    private static void assertPixel(int expected, int x, int y) {
        gl.glFinish();
        int actual = GlxFixture.pixel(x, y);
        assertEquals(Integer.toHexString(expected), Integer.toHexString(actual), "pixel " + x + "," + y);
    }
}
