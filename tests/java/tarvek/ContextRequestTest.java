package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.awt.Canvas;
import java.awt.Dimension;
import java.awt.EventQueue;
import java.awt.Frame;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Contexts of a GL version, profile, flags and buffers: what the GL grants
 * for each request offscreen, on an own window and on a Java window, or why
 * it refuses; and that the library's own GL work raises nothing in a core
 * debug context.
 */
class ContextRequestTest extends XServerContextTest {
    private static final GLContext.Profile CORE = GLContext.Profile.CORE;
    private static final GLContext.Profile COMPATIBILITY = GLContext.Profile.COMPATIBILITY;
    private static final int GLX_DEPTH_SIZE = 12;
    private static final int GLX_SAMPLES = 100001;
    private static final int GL_INVALID_ENUM = 0x0500;
    private static final int SIZE = 32;

    /** A request, and the start of open()'s refusal where the GL refuses it (else null). */
    record Request(String name, int major, int minor, GLContext.Profile profile, boolean debug,
            boolean forwardCompatible, int samples, int depthBits, String refusal) {
        GLContext askOf(GLContext c) {
            if (major != 0)
                c.setGLVersion(major, minor);
            return c.setProfile(profile).setDebug(debug).setForwardCompatible(forwardCompatible)
                    .setSamples(samples).setDepthBits(depthBits);
        }

        @Override
        public String toString() {
            return name;
        }
    }

    private static final String REFUSED = "cannot open a GL context: the GL refused ";

    static final List<Request> REQUESTS = List.of(
            new Request("no request", 0, 0, null, false, false, 0, 0, null),
            new Request("3.3 core", 3, 3, CORE, false, false, 0, 0, null),
            new Request("4.5 core", 4, 5, CORE, false, false, 0, 0, null),
            new Request("2.1 compatibility", 2, 1, COMPATIBILITY, false, false, 0, 0, null),
            new Request("4.6 core", 4, 6, CORE, false, false, 0, 0,
                    REFUSED + "an OpenGL 4.6 core profile context; it offers up to OpenGL "),
            new Request("core, no version", 0, 0, CORE, false, false, 0, 0, null),
            new Request("3.3 core debug", 3, 3, CORE, true, false, 0, 0, null),
            new Request("3.3 core forward-compatible", 3, 3, CORE, false, true, 0, 0, null),
            new Request("4 samples", 0, 0, null, false, false, 4, 0, null),
            new Request("24 depth bits", 0, 0, null, false, false, 0, 24, null),
            new Request("64 samples", 0, 0, null, false, false, 64, 0,
                    "cannot open a GL context: no visual of X display "));

    enum Surface {
        OFFSCREEN, OWN_WINDOW, JAVA_WINDOW
    }

    private static Frame frame;
    private static int javaWindow;
    private final GLFunc gl = new GLFuncKoxJNI();

    @BeforeAll
    static void showJavaWindow() throws Exception {
        Canvas canvas = new Canvas();
        EventQueue.invokeAndWait(() -> {
            frame = new Frame("ContextRequestTest");
            canvas.setPreferredSize(new Dimension(SIZE, SIZE));
            frame.add(canvas);
            frame.pack();
            frame.setVisible(true);
        });
        GLCanvasTest.waitFor("the canvas's X window", () -> AWTBridge.windowOf(canvas) != 0);
        javaWindow = AWTBridge.windowOf(canvas);
    }

    @AfterAll
    static void hideJavaWindow() throws Exception {
        EventQueue.invokeAndWait(() -> frame.dispose());
    }

    private static GLContext on(Surface surface) {
        GLContext c = new GLContext().setSize(SIZE, SIZE);
        switch (surface) {
        case OFFSCREEN -> c.setOffscreen(true);
        case OWN_WINDOW -> c.setWindowHandle(javaWindow).setOwnWindow(true);
        case JAVA_WINDOW -> c.setWindowHandle(javaWindow);
        }
        return c;
    }

    static Stream<Arguments> requestsOnSurfaces() {
        List<Arguments> all = new ArrayList<>();
        for (Request r : REQUESTS)
            for (Surface s : Surface.values())
                all.add(Arguments.of(r, s));
        return all.stream();
    }

    @ParameterizedTest(name = "{0} {1}")
    @MethodSource("requestsOnSurfaces")
    void theGLGrantsWhatIsAskedOrOpenSaysWhyNot(Request r, Surface surface) {
        GLContext c = r.askOf(on(surface));
        if (r.refusal != null) {
            GLException e = assertThrows(GLException.class, c::open);
            assertTrue(e.getMessage().startsWith(r.refusal), e.getMessage());
            String offered = r.samples > 0 ? ".* has 64 samples: the most it offers is \\d+"
                    : ".*; it offers up to OpenGL \\d\\.\\d core profile and \\d\\.\\d compatibility"
                            + "; X error: GLXBadFBConfig of request .*";
            assertTrue(e.getMessage().matches(offered), e.getMessage());
            assertFalse(c.isOpen());
            return;
        }
        context = c;
        c.open();

        String version = gl.glGetString(GL_VERSION);
        assertTrue(version.startsWith(c.getGLMajorVersion() + "." + c.getGLMinorVersion()),
                "granted " + c.getGLMajorVersion() + "." + c.getGLMinorVersion() + " of " + version);
        int least = r.major != 0 ? r.major * 10 + r.minor : r.profile == CORE ? 32 : 10;
        assertTrue(c.getGLMajorVersion() * 10 + c.getGLMinorVersion() >= least,
                "at least the version asked for: " + version);
        assertEquals(r.profile == null ? COMPATIBILITY : r.profile, c.getProfile(), version);
        assertEquals(r.profile == CORE, version.contains("Core Profile"), version);
        assertEquals(r.debug, c.isDebug());
        assertEquals(r.forwardCompatible, c.isForwardCompatible());
        if (r.samples > 0)
            assertTrue(c.getSamples() >= r.samples, "samples " + c.getSamples());
        else
            assertEquals(0, c.getSamples());
        assertEquals(XWindowFixture.currentConfig(GLX_SAMPLES), c.getSamples(),
                "the visual's samples");
        assertTrue(c.getDepthBits() >= Math.max(1, r.depthBits), "depth bits " + c.getDepthBits());
        assertEquals(XWindowFixture.currentConfig(GLX_DEPTH_SIZE), c.getDepthBits(), "the visual's depth bits");
        if (surface == Surface.OWN_WINDOW || r.samples > 0 && surface == Surface.JAVA_WINDOW)
            assertTrue(c.isOwnWindow(), "the Java window's visual has no samples");

        gl.glClearColor(1f, 0f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        int[] argb = c.readARGB(0, 0, SIZE, SIZE);
        assertEquals(0xFFFF0000, argb[SIZE * SIZE / 2 + SIZE / 2], "the context renders");
    }

    @Test
    void aRequestIsReadAtEachOpenAndNoneIsThePlainOpen() {
        context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE).setGLVersion(3, 3)
                .setProfile(CORE);
        assertEquals(3, context.getGLMajorVersion(), "before the open: what is asked");
        assertEquals(CORE, context.getProfile());
        context.open();
        assertEquals(CORE, context.getProfile());
        context.close();
        context.setProfile(null).setGLVersion(2, 1);
        context.open();
        assertEquals(COMPATIBILITY, context.getProfile(), "the next open asks again");
    }

    @ParameterizedTest(name = "shared: {0}")
    @ValueSource(booleans = {true, false})
    void aRequestedContextSharesObjectsAsAsked(boolean shared) {
        GLContext first = new GLContext().setOffscreen(true).setSize(SIZE, SIZE).setGLVersion(3, 3)
                .setProfile(CORE);
        first.open();
        try {
            int[] texture = new int[1];
            gl.glGenTextures(1, texture);
            gl.glBindTexture(GL_TEXTURE_2D, texture[0]);
            context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE).setGLVersion(3, 3)
                    .setProfile(CORE).setShareWith(shared ? first : null);
            context.open();
            assertEquals(CORE, context.getProfile());
            assertEquals(shared, gl.glIsTexture(texture[0]), "the first context's texture");
        } finally {
            first.close();
        }
    }

    /** What a setter refuses, with the words that say why. */
    record BadInput(String name, Consumer<GLContext> set, String message) {
        @Override
        public String toString() {
            return name;
        }
    }

    static Stream<BadInput> badInputs() {
        String versions = ": the versions are 1.0 to 1.5, 2.0 and 2.1, 3.0 to 3.3 and 4.0 to 4.6";
        return Stream.of(
                new BadInput("0.0", c -> c.setGLVersion(0, 0), "OpenGL never had a version 0.0" + versions),
                new BadInput("1.6", c -> c.setGLVersion(1, 6), "OpenGL never had a version 1.6" + versions),
                new BadInput("2.2", c -> c.setGLVersion(2, 2), "OpenGL never had a version 2.2" + versions),
                new BadInput("3.4", c -> c.setGLVersion(3, 4), "OpenGL never had a version 3.4" + versions),
                new BadInput("4.7", c -> c.setGLVersion(4, 7), "OpenGL never had a version 4.7" + versions),
                new BadInput("5.0", c -> c.setGLVersion(5, 0), "OpenGL never had a version 5.0" + versions),
                new BadInput("1.-1", c -> c.setGLVersion(1, -1), "OpenGL never had a version 1.-1" + versions),
                new BadInput("core, then 3.1", c -> c.setProfile(CORE).setGLVersion(3, 1),
                        "OpenGL 3.1 has no core profile: it came with 3.2"),
                new BadInput("2.1, then core", c -> c.setGLVersion(2, 1).setProfile(CORE),
                        "OpenGL 2.1 has no core profile: it came with 3.2"),
                new BadInput("samples -1", c -> c.setSamples(-1), "samples -1 is negative"),
                new BadInput("depth bits -1", c -> c.setDepthBits(-1), "depth bits -1 is not within 0 to 32"),
                new BadInput("depth bits 33", c -> c.setDepthBits(33), "depth bits 33 is not within 0 to 32"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("badInputs")
    void aSetterRefusesWhatOpenGLNeverHad(BadInput bad) {
        GLContext c = new GLContext().setOffscreen(true).setSize(SIZE, SIZE);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> bad.set.accept(c));
        assertEquals(bad.message, e.getMessage());
        assertFalse(c.isOpen(), "no open was tried");
    }

    @Test
    void theLibrarysOwnGLWorkRaisesNothingInACoreDebugContext() {
        context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE).setGLVersion(3, 3)
                .setProfile(CORE).setDebug(true);
        context.open();
        assertEquals(0, DebugMessages.glError(), "the open's own queries");
        assertTrue(DebugMessages.install(), "debug output");
        // The fixture sees what it must: a refused enable is one message and an error.
        gl.glEnable(0x1234);
        assertEquals(1, DebugMessages.take(), "a message of the refused enable");
        assertEquals(GL_INVALID_ENUM, DebugMessages.glError());
        DebugMessages.bindCoreArrays();
        assertEquals(0, DebugMessages.glError(), "the fixture's arrays");

        assertTrue(context.release());
        assertTrue(context.makeCurrent());
        // The fixture's indices are in its element array buffer: null is its offset 0.
        gl.glDrawElements(GL_POINTS, 3, GL_UNSIGNED_INT, (int[]) null);
        gl.glDrawRangeElements(GL_POINTS, 0, 2, 3, GL_UNSIGNED_INT, (int[]) null);
        gl.glDrawArrays(GL_POINTS, 0, 3);
        int[] argb = context.readARGB(0, 0, SIZE, SIZE);
        context.readImage(0, 0, SIZE, SIZE);

        assertEquals(0, DebugMessages.take(), "no debug message; the last: " + DebugMessages.last());
        assertEquals(0, DebugMessages.glError(), "no GL error");
        assertEquals(SIZE * SIZE, argb.length);
    }

    @Test
    void grantedIsWhatTheLastOpenGot() {
        context = new GLContext().setOffscreen(true).setSize(SIZE, SIZE);
        assertNull(context.getProfile(), "nothing asked, nothing opened");
        assertEquals(0, context.getGLMajorVersion());
        context.open();
        assertNotEquals(0, context.getGLMajorVersion());
        assertEquals(COMPATIBILITY, context.getProfile(), "the plain open's context has all of GL");
    }
}
