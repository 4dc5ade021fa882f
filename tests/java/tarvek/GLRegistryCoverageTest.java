package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

import org.junit.jupiter.api.Test;

/**
 * GLCore and GLCompat against gl.xml as the tests read it: a method for every
 * command of the 4.6 core profile in GLCore, and for every command of the gl
 * features 1.0 to 4.6 in GLCompat, but the mappings left out; none in GLCore
 * for what the core profile removed.
 */
class GLRegistryCoverageTest {
    private static final GLRegistryXml REG = GLRegistryXml.GL;
    /** A mapping that cannot outlive its unmap needs a design of its own. */
    private static final Set<String> LEFT_OUT = Set.of("glMapBuffer", "glMapBufferRange", "glMapNamedBuffer",
            "glMapNamedBufferRange", "glGetBufferPointerv", "glGetNamedBufferPointerv");

    private static Set<String> methods(Class<?> type) {
        Set<String> names = new TreeSet<>();
        for (Method m : type.getMethods())
            names.add(m.getName());
        return names;
    }

    private static List<String> missing(Set<String> commands, Set<String> methods) {
        List<String> out = new ArrayList<>();
        for (String c : commands)
            if (!LEFT_OUT.contains(c) && !methods.contains(c))
                out.add(c);
        return out;
    }

    @Test
    void glCoreHasEveryCommandOfTheCoreProfile() {
        assertEquals(List.of(), missing(REG.core, methods(GLCore.class)));
    }

    @Test
    void glCompatHasEveryCommandOfEitherProfile() {
        assertEquals(List.of(), missing(REG.compatibility, methods(GLCompat.class)));
    }

    @Test
    void glCoreHasNoCommandTheCoreProfileRemoved() {
        List<String> present = new ArrayList<>(REG.removedFromCore);
        present.retainAll(methods(GLCore.class));
        assertEquals(List.of(), present);
    }

    @Test
    void theMappingsAreLeftOutOfBoth() {
        List<String> present = new ArrayList<>(LEFT_OUT);
        present.retainAll(methods(GLCompat.class));
        assertEquals(List.of(), present);
    }
}
