package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Array;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

/**
 * GLModernKoxJNI against the hand count table, on Mesa's compatibility
 * context: for each row, an array of exactly the count reaches the GL, and
 * one element shorter is refused naming the parameter (or, where the count
 * follows from an enum or GL state, is lent through the library's block and
 * gets exactly its share). Then the same for what Mesa writes for each
 * pname of the modern query families (the C scan's answers): the binding
 * never lends fewer elements than the GL writes. An entry point the class
 * does not have by name is GLRegistryCoverageTest's to report; one it has in
 * other shapes is a fault here. In a child JVM, so that a call that takes the GL
 * down fails this test and not the run.
 */
class ModernEntryCountsTest {
    private static final int ROOMY = 64;
    private static final GLRegistryXml REG = GLRegistryXml.GL;

    /** Child: every row through the binding; one line per fault. */
    public static void main(String[] args) throws Exception {
        if (!GlxFixture.open(8, 8)) {
            System.out.println("no context");
            System.exit(2);
        }
        GLModernKoxJNI gl = new GLModernKoxJNI();
        Map<String, Long> figures = new HashMap<>(ModernObjects.names());
        figures.put("sync", gl.glFenceSync((int) (long) REG.enums.get("GL_SYNC_GPU_COMMANDS_COMPLETE"), 0));
        List<String> faults = new ArrayList<>();
        Set<String> absent = new TreeSet<>();
        int checked = 0;
        for (ModernEntryCounts.Row row : ModernEntryCounts.ROWS) {
            if (!named(row.command)) {
                absent.add(row.command);
                continue;
            }
            String fault = check(gl, row, figures);
            if (fault != null)
                faults.add(row + ": " + fault);
            checked++;
            while (gl.glGetError() != GLEnum.GL_NO_ERROR) {
                // the GL may refuse what a row asks; only the binding's checks count here
            }
        }
        // The families whose count is a pname's: those sized by an argument are the hand table's.
        String[] families = ModernQueryScan.families();
        int[] answers = ModernQueryScan.scan();
        int measured = 0;
        for (int i = 0; i < answers.length; i += 3) {
            String family = families[answers[i]];
            if (answers[i + 2] == 0 || family.contains("count=") || family.contains("["))
                continue;
            String command = family.split(" ")[0];
            if (!named(command)) {
                absent.add(command);
                continue;
            }
            List<GLRegistryXml.Param> params = REG.commands.get(command);
            String output = params.get(params.size() - 1).name;
            String selector = REG.param(command, "pname") != null ? "pname" : "target";
            ModernEntryCounts.Row row = ModernEntryCounts.Row.answer(family, output, selector, answers[i + 1], answers[i + 2]);
            String fault = check(gl, row, figures);
            if (fault != null)
                faults.add(row + ": " + fault);
            measured++;
            while (gl.glGetError() != GLEnum.GL_NO_ERROR) {
                // as above
            }
        }
        faults.forEach(System.out::println);
        System.out.println("not in GLModernKoxJNI: " + absent);
        System.out.println("checked " + checked + " rows and " + measured + " answers");
        GlxFixture.close();
        System.exit(faults.isEmpty() ? 0 : 1);
    }

    private static boolean named(String command) {
        return Arrays.stream(GLModernKoxJNI.class.getMethods()).anyMatch(m -> m.getName().equals(command));
    }

    // What is wrong with the row's entry point, or null.
    private static String check(GLModernKoxJNI gl, ModernEntryCounts.Row row, Map<String, Long> figures) {
        List<GLRegistryXml.Param> params = REG.commands.get(row.command);
        Class<?>[] types = new Class<?>[params.size()];
        int tested = -1;
        for (int i = 0; i < types.length; i++) {
            types[i] = javaType(params.get(i));
            if (params.get(i).name.equals(row.param))
                tested = i;
        }
        Method method;
        try {
            method = GLModernKoxJNI.class.getMethod(row.command, types);
        } catch (NoSuchMethodException e) {
            return "no method " + row.command + Arrays.toString(types);
        }
        Class<?> element = types[tested].getComponentType();
        int n = (int) row.elements(figures, elementSize(element));
        Object[] exact = arguments(row, params, types, figures);
        exact[tested] = filled(element, n);
        int[] guard = GuardedArrays.guard();
        String outcome = call(method, gl, exact);
        if (outcome != null)
            return n + " elements: " + outcome;
        if (!GuardedArrays.intact(guard))
            return n + " elements: the array after it changed";
        Object[] shorter = arguments(row, params, types, figures);
        shorter[tested] = filled(element, n - 1);
        guard = GuardedArrays.guard();
        outcome = call(method, gl, shorter);
        if (outcome == null) {
            if (!row.selected)
                return (n - 1) + " elements were taken";
            // Lent through the library's block: the array gets its share and no more.
            if (!GuardedArrays.intact(guard))
                return (n - 1) + " elements: the array after it changed";
            boolean output = !params.get(tested).type.startsWith("const");
            for (int i = 0; output && i < n - 1; i++)
                if (!Array.get(shorter[tested], i).equals(Array.get(exact[tested], i)))
                    return (n - 1) + " elements: element " + i + " differs from the full call's";
            System.out.println("through the block: " + row);
            return null;
        }
        if (!outcome.startsWith(ArrayIndexOutOfBoundsException.class.getName() + ": "))
            return (n - 1) + " elements: " + outcome;
        String message = outcome.substring(outcome.indexOf(": ") + 2);
        String rest = message.replace(row.command, "");
        if (!message.contains(row.command) || !Pattern.compile("(^|\\W)" + Pattern.quote(row.param) + "(\\W|$)").matcher(rest).find())
            return (n - 1) + " elements refused without naming " + row.command + " and " + row.param + ": " + message;
        return null;
    }

    // The exception the call threw, as its class and message, or null.
    private static String call(Method method, Object gl, Object[] args) {
        try {
            method.invoke(gl, args);
            return null;
        } catch (InvocationTargetException e) {
            return e.getCause().getClass().getName() + ": " + e.getCause().getMessage();
        } catch (IllegalAccessException e) {
            return e.toString();
        }
    }

    // The row's arguments; pointers other than the tested one get roomy arrays.
    private static Object[] arguments(ModernEntryCounts.Row row, List<GLRegistryXml.Param> params, Class<?>[] types,
            Map<String, Long> figures) {
        Object[] args = new Object[types.length];
        for (int i = 0; i < types.length; i++) {
            Class<?> t = types[i];
            String text = row.args.get(params.get(i).name);
            long value = text == null ? 0
                    : text.startsWith("GL_") ? REG.enums.get(text)
                    : text.startsWith("$") ? figures.get(text.substring(1))
                    : text.equals("true") ? 1 : text.equals("false") ? 0 : Long.decode(text);
            if (t == String.class)
                args[i] = "x";
            else if (t.isArray())
                args[i] = filled(t.getComponentType(), ROOMY);
            else if (t == boolean.class)
                args[i] = value != 0;
            else if (t == long.class)
                args[i] = value;
            else if (t == float.class)
                args[i] = (float) value;
            else if (t == double.class)
                args[i] = (double) value;
            else if (t == short.class)
                args[i] = (short) value;
            else if (t == byte.class)
                args[i] = (byte) value;
            else
                args[i] = (int) value;
        }
        return args;
    }

    private static Object filled(Class<?> element, int n) {
        Object a = Array.newInstance(element, n);
        if (element == String.class)
            Arrays.fill((Object[]) a, "x");
        return a;
    }

    /** The Java shape of a C parameter: scalars by type, typed pointers as arrays, strings as String. */
    static Class<?> javaType(GLRegistryXml.Param p) {
        boolean chars = p.base.equals("GLchar");
        if (p.pointers == 2 && chars)
            return String[].class;
        if (p.pointers == 1 && chars && p.type.startsWith("const"))
            return String.class;
        Class<?> scalar;
        switch (p.base) {
        case "GLboolean": scalar = boolean.class; break;
        case "GLfloat": case "GLclampf": scalar = float.class; break;
        case "GLdouble": case "GLclampd": scalar = double.class; break;
        case "GLint64": case "GLuint64": case "GLintptr": case "GLsizeiptr": case "GLsync": scalar = long.class; break;
        case "GLshort": case "GLushort": scalar = short.class; break;
        case "GLbyte": case "GLubyte": case "GLchar": case "void": scalar = byte.class; break;
        default: scalar = int.class; break;
        }
        return p.pointers == 0 ? scalar : Array.newInstance(scalar, 0).getClass();
    }

    private static int elementSize(Class<?> element) {
        if (element == long.class || element == double.class)
            return 8;
        if (element == int.class || element == float.class)
            return 4;
        return element == short.class ? 2 : 1;
    }

    @Test
    void everyCountIsLentAndOneElementLessIsNot() {
        ChildJvm.Result r = ChildJvm.run(ModernEntryCountsTest.class, Map.of());
        assertEquals(0, r.exitCode, r::toString);
        Matcher m = Pattern.compile("checked (\\d+) rows and (\\d+) answers").matcher(r.out);
        assertTrue(m.find(), r::toString);
        assertTrue(Integer.parseInt(m.group(1)) > 0, r::toString);
    }
}
