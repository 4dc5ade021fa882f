package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static tarvek.GLEnum.*;

import java.util.Arrays;
import java.util.Map;
import java.util.stream.Collectors;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/**
 * Contexts on X windows, in a child JVM that has nothing but Xlib's own error
 * handler, which ends the process on the first X error it sees.
 */
class WindowContextTest {
    /**
     * Child: opens a context on a window of another visual than GLX chooses,
     * and renders; args[0] "single" asks for a single-buffered context.
     */
    public static void main(String[] args) {
        boolean single = args[0].equals("single");
        if (!XWindowFixture.open())
            throw new AssertionError("no X server");
        GLFunc gl = new GLFuncKoxJNI();
        int chosen = XWindowFixture.chosenVisual(!single);
        int window = XWindowFixture.createWindowOfOtherVisual(40, 30);
        int visual = XWindowFixture.visualOf(window);
        report("the window's visual differs", window != 0 && visual != 0 && visual != chosen);

        GLContext context = new GLContext().setWindowHandle(window).setSize(40, 30).setDoubleBuffer(!single);
        report("open", context.openOpenGLNative());
        int own = context.getWindowHandle();
        report("own window", context.isOwnWindow());
        report("drawn on a child of the window",
                Arrays.stream(XWindowFixture.childrenOf(window)).anyMatch(c -> c == own));
        report("the child has the chosen visual", XWindowFixture.visualOf(own) == chosen);
        int[] size = XWindowFixture.geometryOf(own);
        report("the child has the asked size", size != null && size[0] == 40 && size[1] == 30);

        int[] glArgb = new int[40 * 30];
        for (int frame = 0; frame < 3; frame++) {
            report("make current", context.makeCurrent());
            gl.glClearColor(1f, 0f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glScissor(0, 0, 40, 15);
            gl.glClearColor(0f, 0f, 1f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            gl.glDisable(GL_SCISSOR_TEST);
            context.gljReadPixelGL2AWT(0, 0, 40, 30, GL_RGBA, GL_UNSIGNED_BYTE, single ? GL_FRONT : GL_BACK,
                    new byte[40 * 30 * 4], glArgb);
            report("swap", context.swap());
            gl.glFinish();
            report("release", context.release());
        }
        int[] server = XWindowFixture.pixels(own, 0, 0, 40, 30);
        report("GL reads top red", glArgb[0] == 0xFFFF0000 && glArgb[40 * 14 + 39] == 0xFFFF0000);
        report("GL reads bottom blue", glArgb[40 * 15] == 0xFF0000FF && glArgb[40 * 30 - 1] == 0xFF0000FF);
        report("the swap shows that picture in the window", server != null
                && Arrays.equals(server, Arrays.stream(glArgb).map(p -> p & 0xFFFFFF).toArray()));

        context.resize(60, 50);
        size = XWindowFixture.geometryOf(own);
        report("a resize reaches the own window", size != null && size[0] == 60 && size[1] == 50);

        report("destroy", context.destroy());
        report("the own window went with the connection", XWindowFixture.geometryOf(own) == null);
        report("the given window stays", XWindowFixture.geometryOf(window) != null);
        XWindowFixture.destroyWindow(window);
        System.err.println("alive");
    }

    private static void report(String what, boolean result) {
        System.err.println("result " + what + ": " + result);
    }

    @ParameterizedTest(name = "{0}-buffered")
    @ValueSource(strings = {"double", "single"})
    void aWindowOfAnotherVisualGetsAnOwnChildWindowThatRendersSwapsAndReadsBack(String buffering) {
        ChildJvm.Result r = ChildJvm.run(WindowContextTest.class, Map.of(), buffering);
        assertEquals(0, r.exitCode, r::toString);
        String results = Arrays.stream(r.err.split("\n")).filter(l -> l.startsWith("result ") || l.equals("alive"))
                .collect(Collectors.joining("\n"));
        assertEquals(false, results.contains(": false"), r::toString);
        assertEquals(true, results.endsWith("alive"), r::toString);
    }
}
