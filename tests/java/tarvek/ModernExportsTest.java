package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.HashMap;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import org.junit.jupiter.api.Test;

/**
 * The natives Java declares against what the modern library exports: each
 * native's JNI name, by the JNI rule from its reflected signature, is in the
 * library's export list (which the build holds against the library itself),
 * or in the list of natives whose hand-written parts are not built yet.
 */
class ModernExportsTest {
    static Set<String> lines(String file) throws IOException {
        Set<String> out = new TreeSet<>();
        for (String line : Files.readAllLines(Paths.get(ChildJvm.fixture(""), file)))
            if (!line.isBlank())
                out.add(line.trim());
        return out;
    }

    private static String mangle(String s) {
        StringBuilder out = new StringBuilder();
        for (char c : s.toCharArray()) {
            switch (c) {
            case '_': out.append("_1"); break;
            case ';': out.append("_2"); break;
            case '[': out.append("_3"); break;
            case '/': case '.': out.append('_'); break;
            default:
                if (c < 128)
                    out.append(c);
                else
                    out.append(String.format("_0%04x", (int) c));
            }
        }
        return out.toString();
    }

    static Set<String> exportNames(Class<?> c) {
        Map<String, Integer> byName = new HashMap<>();
        for (Method m : c.getDeclaredMethods())
            if (Modifier.isNative(m.getModifiers()))
                byName.merge(m.getName(), 1, Integer::sum);
        Set<String> out = new TreeSet<>();
        for (Method m : c.getDeclaredMethods())
            if (Modifier.isNative(m.getModifiers()))
                out.add(exportName(m, byName.get(m.getName()) > 1));
        return out;
    }

    /** The JNI export name of a native; overloaded: another native has its name. */
    static String exportName(Method m, boolean overloaded) {
        String d = GLNativeRow.descriptorOf(m);
        String name = "Java_" + mangle(m.getDeclaringClass().getName()) + "_" + mangle(m.getName());
        return overloaded ? name + "__" + mangle(d.substring(1, d.indexOf(')'))) : name;
    }

    @Test
    void everyNativeOfGLModernKoxJNIIsExportedOrListedAsPending() throws IOException {
        Set<String> declared = exportNames(GLModernKoxJNI.class);
        declared.addAll(exportNames(BufferAddress.class));
        Set<String> provided = lines("gl_modern_exports.txt");
        provided.addAll(lines("gl_modern_hand_pending.txt"));
        assertEquals(provided, declared);
    }
}
