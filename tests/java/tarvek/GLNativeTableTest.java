package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/**
 * Every native against a stand-in GL that records what it receives (a child
 * JVM whose libGL.so is the stand-in), and against one without entry points.
 */
class GLNativeTableTest {
    /** Child: runs the table in one mode and reports problems on standard error. */
    public static void main(String[] args) {
        GLFunc gl = new GLFuncKoxJNI();
        List<String> problems = new ArrayList<>();
        for (GLNativeRow row : GLNativeTable.rows()) {
            if (args[0].equals("empty")) {
                row.call(gl, row.arguments(), new Object[1]);
            } else if (!row.hand || !row.descriptor.contains("[")) {
                // Not the natives that give the GL memory of their own (the
                // hand-written ones, the kept pointers): their own tests hold them.
                checkRow(gl, row, problems);
            }
        }
        problems.forEach(p -> System.err.println("FAIL " + p));
        System.err.println("done");
    }

    private static void checkRow(GLFunc gl, GLNativeRow row, List<String> problems) {
        StandInGL.take();
        Object[] args = row.arguments();
        Object[] result = new Object[1];
        Throwable thrown = row.call(gl, args, result);
        String record = StandInGL.take();
        if (thrown != null) {
            problems.add(row + " threw " + thrown);
            return;
        }
        if (!record.equals(row.expectedRecord(args))) {
            problems.add(row + " gave the GL " + record + ", not " + row.expectedRecord(args));
        }
        Object wanted = row.descriptor.endsWith("Z") ? Boolean.TRUE
                : row.descriptor.endsWith("I") ? Integer.valueOf(-1234567) : null;
        if (wanted != null && !wanted.equals(result[0])) {
            problems.add(row + " answered " + result[0] + ", not " + wanted);
        }
        row.checkOutputs(args, problems);

        Class<?>[] types = row.method().getParameterTypes();
        for (int i = 0; i < types.length; i++) {
            if (!types[i].isArray() || types[i].getComponentType().isArray()) {
                continue;
            }
            boolean checked = row.checkedArrays().contains(i);
            Object[] without = row.arguments();
            without[i] = null;
            if (checked && !row.nullable(i)) {
                refused(gl, row, without, NullPointerException.class,
                        ": \\w+ is null, " + row.length(i) + " elements needed", problems);
            } else {
                Throwable t = row.call(gl, without, new Object[1]);
                String got = StandInGL.take();
                if (t != null || !got.equals(row.expectedRecord(without))) {
                    problems.add(row + " with a null array " + (i + 1) + ": " + t + " " + got);
                }
            }
            if (checked) {
                Object[] shorter = row.arguments();
                shorter[i] = GLNativeRow.newArray(types[i].getComponentType(), row.length(i) - 1, i + 1);
                refused(gl, row, shorter, ArrayIndexOutOfBoundsException.class,
                        ": \\w+ has " + (row.length(i) - 1) + " elements, " + row.length(i) + " needed"
                                + "( \\(\\d+ bytes\\))?",
                        problems);
            }
        }
    }

    private static void refused(GLFunc gl, GLNativeRow row, Object[] args, Class<?> exception,
            String message, List<String> problems) {
        Throwable t = row.call(gl, args, new Object[1]);
        String got = StandInGL.take();
        if (t == null || t.getClass() != exception || !t.getMessage().matches(row.name + message)) {
            problems.add(row + " did not refuse with " + exception.getSimpleName() + " '" + message
                    + "': " + t);
        }
        // A pixel transfer asks the GL's pixel-store state before it refuses.
        if (got.startsWith(row.name + "(")) {
            problems.add(row + " called the GL although it refused: " + got);
        }
    }

    private static ChildJvm.Result child(String mode, Map<String, String> env) {
        return ChildJvm.run(GLNativeTableTest.class, env, mode);
    }

    @Test
    void theTableHoldsEveryLazilyBoundNative() {
        Set<String> declared = new TreeSet<>();
        for (Method m : GLFuncKoxJNI.class.getDeclaredMethods()) {
            if (Modifier.isNative(m.getModifiers()) && m.getName().startsWith("gl")
                    && !m.getName().equals("glGetString")) {
                declared.add(m.getName() + GLNativeRow.descriptorOf(m));
            }
        }
        Set<String> listed = GLNativeTable.rows().stream().map(GLNativeRow::toString)
                .collect(Collectors.toCollection(TreeSet::new));
        assertEquals(declared, listed);
    }

    @Test
    void everyNativeHandsTheGLWhatTheJavaCallerGave() {
        ChildJvm.Result r = child("record", Map.of("LD_LIBRARY_PATH", ChildJvm.fixture("standin")));
        assertEquals(0, r.exitCode, r::toString);
        List<String> failures = Arrays.stream(r.err.split("\n")).filter(l -> l.startsWith("FAIL "))
                .collect(Collectors.toList());
        assertEquals(List.of(), failures);
        assertTrue(r.err.contains("done\n"), r::toString);
    }

    @Test
    void everyNativeNamesItselfWhenTheGLLacksIt() {
        ChildJvm.Result r = child("empty", Map.of("LD_LIBRARY_PATH", ChildJvm.fixture("standin"),
                "TARVEK_STANDIN_EMPTY", "1"));
        assertEquals(0, r.exitCode, r::toString);
        String expected = GLNativeTable.rows().stream().map(row -> row.name + " (2): not implemented !\n")
                .collect(Collectors.joining());
        assertEquals(expected, r.out);
    }
}
