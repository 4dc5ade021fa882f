package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.LinkedHashMap;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What GLContext.isFunctionAvailable answers for the context current on the
 * thread: its version and profile against the registry, its extensions, and
 * nothing without a context of ours.
 */
class FunctionAvailabilityTest extends XServerContextTest {

    /** A context request with what its GL must and must not offer. */
    static Stream<Arguments> contexts() {
        // Mesa's llvmpipe grants 4.5 for each of these requests.
        Map<String, Boolean> common = new LinkedHashMap<>();
        common.put("glCreateShader", true);
        common.put("glDebugMessageCallback", true);
        common.put("glCreateBuffers", true); // 4.5
        common.put("glSpecializeShader", false); // 4.6 only
        common.put("glNoSuchThing", false);
        common.put("glClear", true);
        Map<String, Boolean> core = new LinkedHashMap<>(common);
        core.put("glBegin", false);
        core.put("glVertexPointer", false);
        core.put("glNewList", false);
        core.put("glVertexAttribPointer", true);
        Map<String, Boolean> compatibility = new LinkedHashMap<>(common);
        compatibility.put("glBegin", true);
        compatibility.put("glVertexPointer", true);
        compatibility.put("glNewList", true);
        return Stream.of(
                Arguments.of("3.3 core", 3, 3, GLContext.Profile.CORE, core),
                Arguments.of("4.5 core", 4, 5, GLContext.Profile.CORE, core),
                Arguments.of("3.3 compatibility", 3, 3, GLContext.Profile.COMPATIBILITY, compatibility),
                Arguments.of("no request", 0, 0, null, compatibility));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("contexts")
    void theContextsGLOffersWhatItsVersionProfileAndExtensionsHave(String name, int major, int minor,
            GLContext.Profile profile, Map<String, Boolean> expected) {
        context = new GLContext().setOffscreen(true).setSize(8, 8);
        if (major != 0)
            context.setGLVersion(major, minor);
        context.setProfile(profile);
        context.open();
        for (Map.Entry<String, Boolean> e : expected.entrySet())
            assertEquals(e.getValue(), GLContext.isFunctionAvailable(e.getKey()), e.getKey());
        // Asked again, the kept answer is the same.
        assertEquals(expected.get("glBegin"), GLContext.isFunctionAvailable("glBegin"));
        // Entry points that only an extension provides, by the extensions the context names.
        String extensions = " " + DebugMessages.extensions();
        String[][] byExtension = {{"glTexImage3DEXT", "GL_EXT_texture3D"},
                {"glNamedStringARB", "GL_ARB_shading_language_include"},
                {"glBufferPageCommitmentARB", "GL_ARB_sparse_buffer"}};
        int offered = 0;
        for (String[] x : byExtension) {
            boolean named = extensions.contains(" " + x[1] + " ");
            assertEquals(named, GLContext.isFunctionAvailable(x[0]), x[0] + " of " + x[1]);
            offered += named ? 1 : 0;
        }
        assertTrue(offered > 0, "an extension of the table is offered: " + extensions);
    }

    @Test
    void withNoContextCurrentNothingIsAvailable() {
        context = new GLContext().setOffscreen(true).setSize(8, 8);
        context.open();
        assertTrue(GLContext.isFunctionAvailable("glClear"));
        assertTrue(context.release());
        assertFalse(GLContext.isFunctionAvailable("glClear"));
        // The lookup still finds the address: it answers another question.
        assertTrue(GLContext.gljTestGLProc("glClear", false));
    }

    @Test
    void aDestroyedContextsAnswersAreNotKeptForTheNext() {
        GLContext core = new GLContext().setOffscreen(true).setSize(8, 8).setGLVersion(3, 3)
                .setProfile(GLContext.Profile.CORE);
        core.open();
        assertFalse(GLContext.isFunctionAvailable("glBegin"));
        core.destroy();
        // The next context may get the same GLX address; it must be read anew.
        for (int i = 0; i < 3; i++) {
            GLContext plain = new GLContext().setOffscreen(true).setSize(8, 8);
            plain.open();
            try {
                assertTrue(GLContext.isFunctionAvailable("glBegin"), "open " + i);
            } finally {
                plain.destroy();
            }
        }
    }

    @Test
    void aContextOfAnotherLibraryIsNotAsked() {
        assertTrue(GlxFixture.open(8, 8));
        try {
            assertFalse(GLContext.isFunctionAvailable("glClear"));
        } finally {
            GlxFixture.close();
        }
    }

    @Test
    void aNullNameIsRefused() {
        assertThrows(NullPointerException.class, () -> GLContext.isFunctionAvailable(null));
    }
}
