package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/**
 * The shape of GLFuncKoxJNI seen from Java alone: its natives by reflection,
 * and the direction of each array by what a stand-in GL receives at the call.
 */
class GLSurfaceTest {
    // Arrays the GL reads or writes only at later calls, from the library's own
    // memory, so the stand-in sees nothing of them at the call itself.
    private static final Set<String> READ_LATER = Set.of("glVertexPointer", "glNormalPointer",
            "glColorPointer", "glIndexPointer", "glTexCoordPointer", "glEdgeFlagPointer",
            "glInterleavedArrays", "glVertexPointerEXT", "glNormalPointerEXT", "glColorPointerEXT",
            "glIndexPointerEXT", "glTexCoordPointerEXT", "glEdgeFlagPointerEXT", "glDrawElements",
            "glDrawRangeElements");
    private static final Set<String> WRITTEN_LATER = Set.of("glFeedbackBuffer", "glSelectBuffer");

    private static List<Method> natives() {
        return Arrays.stream(GLFuncKoxJNI.class.getDeclaredMethods())
                .filter(m -> Modifier.isNative(m.getModifiers())).collect(Collectors.toList());
    }

    private static int arrays(Method m) {
        return (int) Arrays.stream(m.getParameterTypes()).filter(Class::isArray).count();
    }

    /** Child: calls every native with arrays to spare and names what the GL got as in or out. */
    public static void main(String[] args) throws Exception {
        GLFunc gl = new GLFuncKoxJNI();
        for (Method m : natives()) {
            if (arrays(m) == 0) {
                continue;
            }
            Class<?>[] types = m.getParameterTypes();
            Object[] values = new Object[types.length];
            for (int i = 0; i < types.length; i++) {
                values[i] = value(types[i]);
            }
            StandInGL.take();
            try {
                try {
                    m.invoke(gl, values);
                } catch (InvocationTargetException e) {
                    if (!(e.getCause() instanceof IllegalArgumentException))
                        throw e;
                    // A pixel transfer refuses format 1 and type 1: its format and
                    // type come just before its first array.
                    int first = Arrays.asList(types).indexOf(Arrays.stream(types).filter(Class::isArray)
                            .findFirst().get());
                    values[first - 2] = GLEnum.GL_LUMINANCE;
                    values[first - 1] = GLEnum.GL_UNSIGNED_BYTE;
                    StandInGL.take();
                    m.invoke(gl, values);
                }
            } catch (InvocationTargetException e) {
                System.err.println("threw " + m.getName() + " " + e.getCause());
            }
            String record = StandInGL.take();
            int in = 0;
            int out = 0;
            for (String word : record.substring(record.indexOf('(') + 1).split(", ")) {
                in += word.startsWith("in:") ? 1 : 0;
                out += word.startsWith("out:") || word.startsWith("address") ? 1 : 0;
            }
            System.err.println("family " + m.getName() + GLNativeRow.descriptorOf(m) + " " + in + " " + out);
        }
    }

    private static Object value(Class<?> type) {
        if (type.isArray()) {
            // Longer than any count that arguments of 1 give.
            return Array.newInstance(type.getComponentType(), type.getComponentType().isArray() ? 1 : 256);
        }
        switch (type.getName()) {
        case "int": return 1;
        case "short": return (short) 1;
        case "byte": return (byte) 1;
        case "boolean": return false;
        case "float": return 1f;
        default: return 1.0;
        }
    }

    @Test
    void natives686Of399NamesAnd41EntryPointsWithSevenOverloads() {
        Map<String, Long> byName = natives().stream()
                .collect(Collectors.groupingBy(Method::getName, TreeMap::new, Collectors.counting()));
        assertEquals(686, natives().size());
        Map<String, Long> overloaded = new TreeMap<>(byName);
        overloaded.values().removeIf(n -> n == 1);
        assertEquals(41, overloaded.size(), overloaded::toString);
        assertEquals(List.of(7L), overloaded.values().stream().distinct().collect(Collectors.toList()));
        assertEquals(399, byName.size() - overloaded.size());
        assertEquals(438, byName.keySet().stream().filter(n -> n.startsWith("gl")).count());
    }

    @Test
    void theSixFamiliesOfArrays() {
        ChildJvm.Result r = ChildJvm.run(GLSurfaceTest.class,
                Map.of("LD_LIBRARY_PATH", ChildJvm.fixture("standin")));
        assertEquals(0, r.exitCode, r::toString);
        Map<String, Integer> families = new TreeMap<>();
        families.put("no array", (int) natives().stream().filter(m -> arrays(m) == 0).count());
        List<String> problems = new ArrayList<>();
        for (String line : r.err.split("\n")) {
            if (line.startsWith("threw ")) {
                problems.add(line);
            }
            if (!line.startsWith("family ")) {
                continue;
            }
            String[] w = line.split(" ");
            String name = w[1].substring(0, w[1].indexOf('('));
            if (w[2].equals("0") && w[3].equals("0")) {
                if (READ_LATER.contains(name)) {
                    w[2] = "1";
                } else if (WRITTEN_LATER.contains(name)) {
                    w[3] = "1";
                } else {
                    problems.add(w[1] + " gave the GL no array");
                }
            }
            String family = w[2] + " in, " + w[3] + " out";
            families.merge(family, 1, Integer::sum);
        }
        assertEquals(List.of(), problems);
        Map<String, Integer> expected = new TreeMap<>(Map.of("no array", 228, "1 in, 0 out", 334,
                "2 in, 0 out", 13, "0 in, 1 out", 102, "0 in, 3 out", 7, "1 in, 1 out", 2));
        assertEquals(expected, families);
    }
}
