package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;

/**
 * The pnames whose glGet query takes Mesa down whatever the buffer
 * (GL_DEVICE_LUID_EXT, GL_DEVICE_NODE_MASK_EXT) are refused by the modern
 * glGet families too: the 64-bit and the indexed ones share glGet's state.
 * In a child JVM, since a pname that reaches the GL ends it.
 */
class ModernRefusedPnamesTest {
    private static final int[] CRASHING = {0x9599, 0x959A};

    interface Query {
        void ask(GLModernKoxJNI gl, int pname);
    }

    private static final Map<String, Query> FAMILIES = Map.of(
            "glGetInteger64v", (gl, p) -> gl.glGetInteger64v(p, new long[64]),
            "glGetIntegeri_v", (gl, p) -> gl.glGetIntegeri_v(p, 0, new int[64]),
            "glGetInteger64i_v", (gl, p) -> gl.glGetInteger64i_v(p, 0, new long[64]),
            "glGetBooleani_v", (gl, p) -> gl.glGetBooleani_v(p, 0, new boolean[64]),
            "glGetFloati_v", (gl, p) -> gl.glGetFloati_v(p, 0, new float[64]),
            "glGetDoublei_v", (gl, p) -> gl.glGetDoublei_v(p, 0, new double[64]));

    /** Child: each family with each pname; one line per one not refused. */
    public static void main(String[] args) {
        if (!GlxFixture.open(8, 8)) {
            System.out.println("no context");
            System.exit(2);
        }
        GLModernKoxJNI gl = new GLModernKoxJNI();
        List<String> faults = new ArrayList<>();
        FAMILIES.forEach((name, query) -> {
            for (int pname : CRASHING) {
                try {
                    query.ask(gl, pname);
                    faults.add(String.format("%s 0x%04X was not refused", name, pname));
                } catch (IllegalArgumentException e) {
                    if (!e.getMessage().startsWith(name + ": "))
                        faults.add(name + ": " + e.getMessage());
                }
            }
        });
        faults.forEach(System.out::println);
        GlxFixture.close();
        System.exit(faults.isEmpty() ? 0 : 1);
    }

    @Test
    void theModernGlGetFamiliesRefuseThePnamesThatCrashTheGL() {
        ChildJvm.Result r = ChildJvm.run(ModernRefusedPnamesTest.class, Map.of());
        assertEquals(0, r.exitCode, r::toString);
    }
}
