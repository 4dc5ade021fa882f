package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.DoubleBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;
import java.nio.ShortBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeSet;
import java.util.function.Function;
import java.util.stream.Collectors;
import org.junit.jupiter.api.Test;

/**
 * Every built native of GLModernKoxJNI against the stand-in GL (a child JVM
 * whose libGL.so records what it receives): 64-bit values arrive whole,
 * strings as UTF-8, string arrays with their lengths, buffers from their
 * position (direct and heap), syncs as the stand-in's objects; and every bad
 * argument is refused before the GL is called.
 */
class ModernNativeTableTest {
    /** Child: runs the table and reports problems on standard error. */
    public static void main(String[] args) {
        GLModernKoxJNI gl = new GLModernKoxJNI();
        List<String> problems = new ArrayList<>();
        List<ModernNativeRow> listening = new ArrayList<>();
        for (ModernNativeRow row : GLModernNativeTable.rows()) {
            if (row.takesListener()) {
                listening.add(row);
                continue;
            }
            checkRow(gl, row, false, problems);
            if (!row.directOnly)
                checkRow(gl, row, true, problems);
            checkRefusals(gl, row, problems);
        }
        // A listener is the debug state of a GLContext: with one current,
        // the stand-in's entry points still answer.
        GLContext context = new GLContext().setOffscreen(true).setSize(4, 4);
        context.open();
        for (ModernNativeRow row : listening)
            checkListener(gl, row, problems);
        context.destroy();
        problems.forEach(p -> System.err.println("FAIL " + p));
        System.err.println("done");
    }

    private static void checkRow(GLModernKoxJNI gl, ModernNativeRow row, boolean heap, List<String> problems) {
        Object[] args = row.arguments(gl, heap);
        StandInGL.take();
        Object[] result = new Object[1];
        StandInGL.unbind(row.unbound);
        Throwable thrown = row.call(gl, args, result);
        StandInGL.unbind(false);
        String record = StandInGL.take();
        String what = row + (heap ? " with heap buffers" : "");
        if (thrown != null) {
            problems.add(what + " threw " + thrown);
            return;
        }
        if (!record.equals(row.expectedRecord(args)))
            problems.add(what + " gave the GL " + record + ", not " + row.expectedRecord(args));
        Class<?> r = row.method().getReturnType();
        Object wanted = r == boolean.class ? Boolean.TRUE : r == int.class ? Integer.valueOf(-1234567) : null;
        if (wanted != null && !wanted.equals(result[0]))
            problems.add(what + " answered " + result[0] + ", not " + wanted);
        if (r == long.class && row.name.equals("glFenceSync")) {
            long handle = (Long) result[0];
            if (handle <= 0 || handle >= (1L << 32))
                problems.add(what + " answered the sync handle " + handle);
        }
        row.checkOutputs(args, problems);
    }

    /** The stand-in's callback reaches the row's listener while it is set, and no more once it is cleared. */
    private static void checkListener(GLModernKoxJNI gl, ModernNativeRow row, List<String> problems) {
        checkRow(gl, row, false, problems);
        ModernNativeRow.HEARD.clear();
        gl.glDebugMessageInsert(GLModernEnum.GL_DEBUG_SOURCE_APPLICATION, GLModernEnum.GL_DEBUG_TYPE_OTHER, 7,
                GLModernEnum.GL_DEBUG_SEVERITY_NOTIFICATION, -1, ModernNativeRow.TEXT);
        List<String> wanted = List.of(Integer.toHexString(GLModernEnum.GL_DEBUG_SOURCE_APPLICATION) + " "
                + Integer.toHexString(GLModernEnum.GL_DEBUG_TYPE_OTHER) + " 7 "
                + Integer.toHexString(GLModernEnum.GL_DEBUG_SEVERITY_NOTIFICATION) + " " + ModernNativeRow.TEXT);
        if (!ModernNativeRow.HEARD.equals(wanted))
            problems.add(row + ": the listener heard " + ModernNativeRow.HEARD + ", not " + wanted);
        Object[] clear = row.arguments(gl, false);
        for (int i = 0; i < clear.length; i++)
            if (row.params.get(i).what == ModernNativeRow.What.LISTENER)
                clear[i] = null;
        StandInGL.take();
        Throwable t = row.call(gl, clear, new Object[1]);
        String record = StandInGL.take();
        if (t != null || !record.endsWith("null)"))
            problems.add(row + " with no listener gave the GL " + record + ", threw " + t);
        ModernNativeRow.HEARD.clear();
        gl.glDebugMessageInsert(GLModernEnum.GL_DEBUG_SOURCE_APPLICATION, GLModernEnum.GL_DEBUG_TYPE_OTHER, 7,
                GLModernEnum.GL_DEBUG_SEVERITY_NOTIFICATION, -1, ModernNativeRow.TEXT);
        if (!ModernNativeRow.HEARD.isEmpty())
            problems.add(row + ": a cleared listener heard " + ModernNativeRow.HEARD);
    }

    /** A bad value for parameter i, with the exception it must raise. */
    private static final class Bad {
        final String what;
        final Object value;
        final Class<? extends Throwable> exception;
        /** The call comes while the stand-in has no buffer bound. */
        boolean unbound;

        Bad(String what, Object value, Class<? extends Throwable> exception) {
            this.what = what;
            this.value = value;
            this.exception = exception;
        }

        Bad unbound() {
            unbound = true;
            return this;
        }
    }

    private static final Map<Class<?>, Function<Integer, Buffer>> READ_ONLY_HEAP = Map.of(
        Buffer.class, n -> ByteBuffer.allocate(n).asReadOnlyBuffer(),
        ByteBuffer.class, n -> ByteBuffer.allocate(n).asReadOnlyBuffer(),
        ShortBuffer.class, n -> ShortBuffer.allocate(n).asReadOnlyBuffer(),
        IntBuffer.class, n -> IntBuffer.allocate(n).asReadOnlyBuffer(),
        FloatBuffer.class, n -> FloatBuffer.allocate(n).asReadOnlyBuffer(),
        LongBuffer.class, n -> LongBuffer.allocate(n).asReadOnlyBuffer(),
        DoubleBuffer.class, n -> DoubleBuffer.allocate(n).asReadOnlyBuffer());

    private static List<Bad> badValues(ModernNativeRow row, int i) {
        ModernNativeRow.Param p = row.params.get(i);
        Class<?> type = row.type(i);
        Class<?> bufferType = type == Buffer.class ? ByteBuffer.class : type;
        List<Bad> out = new ArrayList<>();
        switch (p.what) {
        case ARRAY:
            if (!p.nullable)
                out.add(new Bad("null array", null, NullPointerException.class));
            if (p.length > 0 && !p.throughBlock)
                out.add(new Bad("short array", GLNativeRow.newArray(type.getComponentType(), p.length - 1, 0),
                        ArrayIndexOutOfBoundsException.class));
            break;
        case BUFFER:
            if (!p.nullable)
                out.add(new Bad("null buffer", null, NullPointerException.class));
            if (p.length > 0 && !p.throughBlock)
                out.add(new Bad("short buffer", ModernNativeRow.directBuffer(bufferType, p.length - 1, 0),
                        IndexOutOfBoundsException.class));
            out.add(new Bad("read-only heap buffer", READ_ONLY_HEAP.get(type).apply(p.length + 1),
                    IllegalArgumentException.class));
            if (type != ByteBuffer.class && type != Buffer.class)
                out.add(new Bad("a view of a heap byte buffer", viewOfHeap(bufferType, p.length + 1),
                        IllegalArgumentException.class));
            break;
        case STRING:
            out.add(new Bad("NUL in a string", "ab\0c", IllegalArgumentException.class));
            out.add(new Bad("null string", null, NullPointerException.class));
            break;
        case STRINGS:
            out.add(new Bad("null string array", null, NullPointerException.class));
            out.add(new Bad("a null string", new String[] {"a", null, "c"}, NullPointerException.class));
            out.add(new Bad("too few strings", new String[] {"a"}, ArrayIndexOutOfBoundsException.class));
            if (!p.withLengths)
                out.add(new Bad("NUL in a string", new String[] {"a", "b\0", "c"}, IllegalArgumentException.class));
            break;
        case SYNC:
            out.add(new Bad("unknown sync", 0x7777_0000_0001L, IllegalArgumentException.class));
            break;
        case DRAW_COUNTS:
            out.add(new Bad("null counts", null, NullPointerException.class));
            int[] fewer = Arrays.copyOf(ModernNativeRow.DRAW_COUNTS, ModernNativeRow.DRAW_COUNTS.length - 1);
            out.add(new Bad("too few counts", type == int[].class ? fewer : ModernNativeRow.directInts(fewer),
                    type == int[].class ? ArrayIndexOutOfBoundsException.class : IndexOutOfBoundsException.class));
            break;
        case INDEX_BUFFERS: {
            int draws = ModernNativeRow.DRAW_COUNTS.length;
            out.add(new Bad("null index buffers", null, NullPointerException.class));
            out.add(new Bad("too few index buffers", indexBuffers(p, draws - 1, 0),
                    ArrayIndexOutOfBoundsException.class));
            Buffer[] withNull = indexBuffers(p, draws, 0);
            withNull[draws - 1] = null;
            out.add(new Bad("a null index buffer", withNull, NullPointerException.class));
            out.add(new Bad("an index buffer a byte short", indexBuffers(p, draws, 1),
                    IndexOutOfBoundsException.class));
            break;
        }
        case OFFSETS:
            out.add(new Bad("null offsets", null, NullPointerException.class));
            out.add(new Bad("too few offsets", new long[p.length - 1], ArrayIndexOutOfBoundsException.class));
            long[] negative = new long[p.length];
            negative[p.length - 1] = -4;
            out.add(new Bad("a negative offset", negative, IllegalArgumentException.class));
            break;
        case OFFSET:
            out.add(new Bad("negative offset", -4L, IllegalArgumentException.class));
            out.add(new Bad("an offset with no buffer bound", ModernNativeRow.OFFSET, IllegalStateException.class)
                    .unbound());
            break;
        default:
            break;
        }
        return out;
    }

    /** Direct index buffers for the first draws, the last of them short by so many bytes. */
    private static Buffer[] indexBuffers(ModernNativeRow.Param p, int draws, int shortBy) {
        Buffer[] out = new Buffer[draws];
        for (int k = 0; k < draws; k++)
            out[k] = ModernNativeRow.directBuffer(ByteBuffer.class,
                    ModernNativeRow.DRAW_COUNTS[k] * p.bytes - (k == draws - 1 ? shortBy : 0), 0);
        return out;
    }

    private static Buffer viewOfHeap(Class<?> type, int length) {
        return ModernNativeRow.view(ByteBuffer.allocate(length * 8), type);
    }

    private static void checkRefusals(GLModernKoxJNI gl, ModernNativeRow row, List<String> problems) {
        for (int i = 0; i < row.params.size(); i++) {
            for (Bad bad : badValues(row, i)) {
                Object[] args = row.arguments(gl, false);
                args[i] = bad.value;
                StandInGL.take();
                StandInGL.unbind(bad.unbound || row.unbound);
                Throwable t = row.call(gl, args, new Object[1]);
                StandInGL.unbind(false);
                String got = StandInGL.take();
                String what = row + " with " + bad.what + " as parameter " + (i + 1);
                if (t == null || t.getClass() != bad.exception || !t.getMessage().startsWith(row.name + ": "))
                    problems.add(what + " did not throw " + bad.exception.getSimpleName() + " naming the call: " + t);
                // The stand-in keeps the last call only; a pixel transfer asks
                // the pixel-store state before it refuses.
                if (got.startsWith(row.name + "("))
                    problems.add(what + " called the GL although it refused: " + got);
            }
        }
    }

    @Test
    void theTableHoldsEveryBuiltNative() throws Exception {
        Map<String, Long> byName = Arrays.stream(GLModernKoxJNI.class.getDeclaredMethods())
                .filter(m -> Modifier.isNative(m.getModifiers()))
                .collect(Collectors.groupingBy(Method::getName, Collectors.counting()));
        // Natives the generator left out of the table, each with its reason.
        Set<String> pending = new TreeSet<>();
        for (String line : ModernExportsTest.lines("gl_modern_untabled.txt")) {
            String[] exportAndReason = line.split(" ", 2);
            assertEquals(2, exportAndReason.length, "no reason for " + line);
            pending.add(exportAndReason[0]);
        }
        Set<String> built = new TreeSet<>();
        for (Method m : GLModernKoxJNI.class.getDeclaredMethods())
            if (Modifier.isNative(m.getModifiers())
                    && !pending.contains(ModernExportsTest.exportName(m, byName.get(m.getName()) > 1)))
                built.add(m.getName() + GLNativeRow.descriptorOf(m).replaceAll("\\).*", ")"));
        Set<String> listed = GLModernNativeTable.rows().stream().map(r -> r.nativeMethod)
                .collect(Collectors.toCollection(TreeSet::new));
        assertEquals(built, listed);
    }

    @Test
    void everyNativeHandsTheGLWhatTheJavaCallerGave() {
        ChildJvm.Result r = ChildJvm.run(ModernNativeTableTest.class,
                Map.of("LD_LIBRARY_PATH", ChildJvm.fixture("standin")), "record");
        assertEquals(0, r.exitCode, r::toString);
        List<String> failures = Arrays.stream(r.err.split("\n")).filter(l -> l.startsWith("FAIL "))
                .collect(Collectors.toList());
        assertEquals(List.of(), failures);
        assertTrue(r.err.contains("done\n"), r::toString);
    }
}
