package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Arrays;
import java.util.Map;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/**
 * How GL wrappers bind their entry points, seen from a child JVM whose libGL.so
 * is a stand-in that traces lookups and lacks the names it is told to lack.
 */
class LazyBindingTest {
    private static final String MISSING = "glIsEnabled,glIsList,glIsTexture,glIsTextureEXT,glGenLists,"
            + "glGetError,glRenderMode,glClear,glTexImage3DEXT";

    /** Child: makes the calls of one scenario and reports results on standard error. */
    public static void main(String[] args) {
        if (args[0].equals("testproc")) {
            System.err.println("result " + GLContext.gljTestGLProc("glBegin", true) + " "
                    + GLContext.gljTestGLProc("glTexImage3DEXT", false) + " "
                    + GLContext.gljTestGLProc("glTexImage3DEXT", true) + " "
                    + GLContext.gljTestGLProc(null, true) + " "
                    + GLContext.isFunctionAvailable("glClear"));
            return;
        }
        GLFunc gl = new GLFuncKoxJNI();
        if (args[0].equals("lazy")) {
            for (int i = 0; i < 3; i++) {
                gl.glClearColor(0f, 0f, 0f, 1f);
            }
            gl.glEnable(GLEnum.GL_DEPTH_TEST);
            gl.glEnable(GLEnum.GL_DEPTH_TEST);
            gl.glFlush();
        } else {
            for (int i = 0; i < 2; i++) {
                System.err.println("result " + gl.glIsEnabled(GLEnum.GL_DEPTH_TEST) + " "
                        + gl.glIsList(1) + " " + gl.glIsTexture(1) + " " + gl.glIsTextureEXT(1) + " "
                        + gl.glGenLists(1) + " " + gl.glGetError() + " "
                        + gl.glRenderMode(GLEnum.GL_RENDER));
                gl.glClear(GLEnum.GL_COLOR_BUFFER_BIT);
            }
        }
    }

    private static ChildJvm.Result child(String scenario) {
        return ChildJvm.run(LazyBindingTest.class,
                Map.of("LD_LIBRARY_PATH", ChildJvm.fixture("partial"), "TARVEK_FAKE_GL_TRACE", "1",
                        "TARVEK_FAKE_GL_MISSING", MISSING),
                scenario);
    }

    private static String lines(String text, String prefix) {
        return Arrays.stream(text.split("\n")).filter(l -> l.startsWith(prefix))
                .collect(Collectors.joining("\n"));
    }

    @Test
    void theFirstCallBindsAndLaterCallsDoNotAsk() {
        ChildJvm.Result r = child("lazy");
        assertEquals(0, r.exitCode, r::toString);
        assertEquals("lookup glClearColor\nlookup glEnable\nlookup glFlush", lines(r.err, "lookup "));
        assertEquals("", r.out);
    }

    @Test
    void javaAsksTheResolverWithItsOwnVerboseFlag() {
        ChildJvm.Result r = child("testproc");
        assertEquals(0, r.exitCode, r::toString);
        assertEquals("found glXGetProcAddressARB in libGL.so\nglBegin (1): loaded !\n"
                + "glTexImage3DEXT (2): not implemented !\n", r.out);
        assertEquals("result true false false false false", lines(r.err, "result "));
    }

    @Test
    void aMissingEntryPointIsReportedAtEveryCallAndReturnsZeroOrFalse() {
        ChildJvm.Result r = child("missing");
        assertEquals(0, r.exitCode, r::toString);
        String once = "glIsEnabled (2): not implemented !\n"
                + "glIsList (2): not implemented !\n"
                + "glIsTexture (2): not implemented !\n"
                + "glIsTextureEXT (2): not implemented !\n"
                + "glGenLists (2): not implemented !\n"
                + "glGetError (2): not implemented !\n"
                + "glRenderMode (2): not implemented !\n"
                + "glClear (2): not implemented !\n";
        assertEquals(once + once, r.out);
        assertEquals("result false false false false 0 0 0\nresult false false false false 0 0 0",
                lines(r.err, "result "));
        // Each call asks again, since nothing was bound.
        assertEquals(2, lines(r.err, "lookup glGenLists").split("\n").length);
    }
}
