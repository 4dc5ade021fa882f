package tarvek;

import java.lang.reflect.Method;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.DoubleBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;
import java.nio.ShortBuffer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;

/**
 * One native of GLModernKoxJNI as the generated table describes it, called
 * through its public method: the arguments, and what the stand-in GL must
 * receive, worked out here from the Java and GL types.
 */
final class ModernNativeRow {
    enum What { SCALAR, SYNC, STRING, STRINGS, LENGTHS, ARRAY, BUFFER, OFFSET, OFFSETS, DRAW_COUNTS, INDEX_BUFFERS, LISTENER }

    /** Of a parameter: what it is, and for arrays and buffers their facts. */
    static final class Param {
        What what;
        String glType;
        boolean count;
        Integer value;
        boolean input;
        int length;
        int bytes;
        boolean nullable;
        boolean withLengths;
        /**
         * The GL gets the library's block of bytes bytes: an input gives
         * the block its length's worth (zeros past it), an output takes
         * that much of the block.
         */
        boolean throughBlock;
    }

    /** A string with a character outside the BMP, whose UTF-8 and modified UTF-8 differ. */
    static final String TEXT = "é\uD834\uDD1Ex";
    static final String[] STRINGS = {"ab", "é", "xyz"};
    static final int[] LENGTHS = {1, -1, 2};
    /** An offset above 2^32, which must arrive as the exact pointer (the stand-in knows its page). */
    static final long OFFSET = 0x1234_5678_9ab0L;

    final String name;
    final String types;
    final String nativeMethod;
    final List<Param> params = new ArrayList<>();

    ModernNativeRow(String name, String types, String nativeMethod) {
        this.name = name;
        this.types = types;
        this.nativeMethod = nativeMethod;
    }

    /** The stand-in has no buffer bound while the row calls: its memory is no offset. */
    boolean unbound;

    ModernNativeRow unbound() {
        unbound = true;
        return this;
    }

    /** Only its direct buffers are driven: a heap buffer needs the client-array state. */
    boolean directOnly;

    ModernNativeRow directOnly() {
        directOnly = true;
        return this;
    }

    private ModernNativeRow add(What what) {
        Param p = new Param();
        p.what = what;
        params.add(p);
        return this;
    }

    private Param last() {
        return params.get(params.size() - 1);
    }

    ModernNativeRow scalar(String glType) {
        add(What.SCALAR).last().glType = glType;
        return this;
    }

    /** A scalar that a count reads: 3. */
    ModernNativeRow scalar(String glType, int three) {
        scalar(glType).last().count = true;
        return this;
    }

    /** A scalar of a chosen value: a table's key, whose count the row's arrays hold. */
    ModernNativeRow value(String glType, int value) {
        scalar(glType).last().value = value;
        return this;
    }

    /** A debug listener, which the stand-in's callback must reach (a GLContext current). */
    ModernNativeRow listener() {
        return add(What.LISTENER);
    }

    /** The row takes a debug listener. */
    boolean takesListener() {
        return params.stream().anyMatch(p -> p.what == What.LISTENER);
    }

    /** What the rows' listeners heard, a message a line: "source type id severity text". */
    static final List<String> HEARD = new ArrayList<>();

    static final GLDebugListener LISTENER = (source, type, id, severity, message) ->
        HEARD.add(Integer.toHexString(source) + " " + Integer.toHexString(type) + " " + id + " "
                + Integer.toHexString(severity) + " " + message);

    ModernNativeRow sync() {
        return add(What.SYNC);
    }

    ModernNativeRow string() {
        return add(What.STRING);
    }

    ModernNativeRow strings(boolean withLengths) {
        add(What.STRINGS).last().withLengths = withLengths;
        return this;
    }

    ModernNativeRow offset() {
        return add(What.OFFSET);
    }

    /** Byte offsets, one a draw, each in the page of OFFSET. */
    ModernNativeRow offsets(int length) {
        add(What.OFFSETS).last().length = length;
        return this;
    }

    /** The indices a draw: draw k has k + 1 of them. */
    static final int[] DRAW_COUNTS = {1, 2, 3};

    /** The counts of indices a draw, an int[] or IntBuffer of DRAW_COUNTS. */
    ModernNativeRow drawCounts() {
        return add(What.DRAW_COUNTS);
    }

    /** A Buffer[] of indices of so many bytes each, one buffer a draw, as many as DRAW_COUNTS says. */
    ModernNativeRow indexBuffers(int indexBytes) {
        add(What.INDEX_BUFFERS).last().bytes = indexBytes;
        return this;
    }

    /** The offsets row's k-th offset. */
    static long offsetOf(int k) {
        return OFFSET + 4L * k;
    }

    private ModernNativeRow pointer(What what, boolean input, int length, int bytes, boolean nullable) {
        add(what);
        Param p = last();
        p.input = input;
        p.length = length;
        p.bytes = bytes;
        p.nullable = nullable;
        return this;
    }

    ModernNativeRow array(boolean input, int length, int bytes, boolean nullable) {
        return pointer(What.ARRAY, input, length, bytes, nullable);
    }

    ModernNativeRow buffer(boolean input, int length, int bytes, boolean nullable) {
        return pointer(What.BUFFER, input, length, bytes, nullable);
    }

    /** The last array or buffer reaches the GL through the library's block. */
    ModernNativeRow throughBlock() {
        last().throughBlock = true;
        return this;
    }

    /** The lengths of a string array, an int[] or IntBuffer. */
    ModernNativeRow lengths(boolean input, int length, int bytes, boolean nullable) {
        return pointer(What.LENGTHS, input, length, bytes, nullable);
    }

    @Override
    public String toString() {
        return name + "(" + types + ")";
    }

    Method method() {
        for (Method m : GLModernKoxJNI.class.getMethods()) {
            String t = Arrays.stream(m.getParameterTypes()).map(Class::getTypeName).collect(Collectors.joining(","));
            if (m.getName().equals(name) && t.equals(types))
                return m;
        }
        throw new AssertionError("no method " + this);
    }

    Class<?> type(int i) {
        return method().getParameterTypes()[i];
    }

    /** A direct buffer of the parameter's type, at position 1, with length elements from there. */
    static Buffer directBuffer(Class<?> type, int length, int position) {
        int size = elementSize(type);
        ByteBuffer bytes = ByteBuffer.allocateDirect((length + 2) * size).order(ByteOrder.nativeOrder());
        if (position > 0)
            for (int k = 0; k < length * size; k++)
                bytes.put(size + k, GLNativeRow.inputByte(position, k));
        Buffer b = view(bytes, type);
        b.position(1);
        b.limit(1 + length);
        return b;
    }

    /** A direct IntBuffer holding values, from position 0. */
    static IntBuffer directInts(int[] values) {
        IntBuffer b = ByteBuffer.allocateDirect(values.length * 4).order(ByteOrder.nativeOrder()).asIntBuffer();
        b.put(values).flip();
        return b;
    }

    /** A heap buffer of the parameter's type wrapping an array at offset 1, at position 1. */
    static Buffer heapBuffer(Class<?> type, int length, int position) {
        Class<?> element = elementOf(type);
        Object array = GLNativeRow.newArray(element, length + 3, 0);
        if (position > 0) {
            Object filled = GLNativeRow.newArray(element, length, position);
            System.arraycopy(filled, 0, array, 2, length);
        }
        Buffer b = wrap(array, element).position(1);
        return ((Buffer) slice(b)).position(1).limit(1 + length);
    }

    private static Object slice(Buffer b) {
        if (b instanceof ByteBuffer)
            return ((ByteBuffer) b).slice();
        if (b instanceof ShortBuffer)
            return ((ShortBuffer) b).slice();
        if (b instanceof IntBuffer)
            return ((IntBuffer) b).slice();
        if (b instanceof FloatBuffer)
            return ((FloatBuffer) b).slice();
        if (b instanceof LongBuffer)
            return ((LongBuffer) b).slice();
        return ((DoubleBuffer) b).slice();
    }

    private static Buffer wrap(Object array, Class<?> element) {
        switch (element.getName()) {
        case "short": return ShortBuffer.wrap((short[]) array);
        case "int": return IntBuffer.wrap((int[]) array);
        case "float": return FloatBuffer.wrap((float[]) array);
        case "long": return LongBuffer.wrap((long[]) array);
        case "double": return DoubleBuffer.wrap((double[]) array);
        default: return ByteBuffer.wrap((byte[]) array);
        }
    }

    /** A view of the bytes as a buffer of the type's elements. */
    static Buffer view(ByteBuffer bytes, Class<?> type) {
        if (type == ShortBuffer.class)
            return bytes.asShortBuffer();
        if (type == IntBuffer.class)
            return bytes.asIntBuffer();
        if (type == FloatBuffer.class)
            return bytes.asFloatBuffer();
        if (type == LongBuffer.class)
            return bytes.asLongBuffer();
        if (type == DoubleBuffer.class)
            return bytes.asDoubleBuffer();
        return bytes;
    }

    static Class<?> elementOf(Class<?> type) {
        if (type == ShortBuffer.class)
            return short.class;
        if (type == IntBuffer.class)
            return int.class;
        if (type == FloatBuffer.class)
            return float.class;
        if (type == LongBuffer.class)
            return long.class;
        if (type == DoubleBuffer.class)
            return double.class;
        return byte.class;
    }

    static int elementSize(Class<?> type) {
        return GLNativeRow.size(elementOf(type));
    }

    /** The bytes of a buffer from its position to its limit, as the GL sees them. */
    static byte[] bytesOf(Buffer b) {
        int size = elementSize(typeOf(b));
        byte[] out = new byte[b.remaining() * size];
        ByteBuffer bytes = ByteBuffer.wrap(out).order(ByteOrder.nativeOrder());
        for (int k = b.position(); k < b.limit(); k++) {
            if (b instanceof ByteBuffer)
                bytes.put(((ByteBuffer) b).get(k));
            else if (b instanceof ShortBuffer)
                bytes.putShort(((ShortBuffer) b).get(k));
            else if (b instanceof IntBuffer)
                bytes.putInt(((IntBuffer) b).get(k));
            else if (b instanceof FloatBuffer)
                bytes.putFloat(((FloatBuffer) b).get(k));
            else if (b instanceof LongBuffer)
                bytes.putLong(((LongBuffer) b).get(k));
            else
                bytes.putDouble(((DoubleBuffer) b).get(k));
        }
        return out;
    }

    static Class<?> typeOf(Buffer b) {
        for (Class<?> c : new Class<?>[] {ByteBuffer.class, ShortBuffer.class, IntBuffer.class, FloatBuffer.class,
            LongBuffer.class, DoubleBuffer.class})
            if (c.isInstance(b))
                return c;
        throw new IllegalArgumentException(b.getClass().getName());
    }

    /** The arguments; heap: buffers wrap arrays in place of direct memory. */
    Object[] arguments(GLModernKoxJNI gl, boolean heap) {
        Class<?>[] types = method().getParameterTypes();
        Object[] args = new Object[types.length];
        for (int i = 0; i < types.length; i++) {
            Param p = params.get(i);
            switch (p.what) {
            case SCALAR: args[i] = p.value != null ? p.value : scalar(types[i], i, p.count); break;
            case SYNC: args[i] = gl.glFenceSync(0x9117, 0); break;
            case STRING: args[i] = TEXT; break;
            case STRINGS: args[i] = STRINGS.clone(); break;
            case OFFSET: args[i] = OFFSET; break;
            case OFFSETS: {
                long[] offsets = new long[p.length];
                for (int k = 0; k < offsets.length; k++)
                    offsets[k] = offsetOf(k);
                args[i] = offsets;
                break;
            }
            case LISTENER: args[i] = LISTENER; break;
            case DRAW_COUNTS:
                args[i] = types[i] == int[].class ? DRAW_COUNTS.clone()
                        : heap ? IntBuffer.wrap(DRAW_COUNTS.clone()) : directInts(DRAW_COUNTS);
                break;
            case INDEX_BUFFERS: {
                Buffer[] draws = new Buffer[DRAW_COUNTS.length];
                for (int k = 0; k < draws.length; k++)
                    draws[k] = heap ? heapBuffer(ByteBuffer.class, DRAW_COUNTS[k] * p.bytes, i + 1 + k)
                            : directBuffer(ByteBuffer.class, DRAW_COUNTS[k] * p.bytes, i + 1 + k);
                args[i] = draws;
                break;
            }
            case LENGTHS:
                args[i] = types[i] == int[].class ? LENGTHS.clone() : IntBuffer.wrap(LENGTHS.clone());
                break;
            case ARRAY:
                args[i] = GLNativeRow.newArray(types[i].getComponentType(), p.length, p.input ? i + 1 : 0);
                break;
            case BUFFER:
                Class<?> t = types[i] == Buffer.class ? ByteBuffer.class : types[i];
                args[i] = heap ? heapBuffer(t, p.length, p.input ? i + 1 : 0)
                        : directBuffer(t, p.length, p.input ? i + 1 : 0);
                break;
            default: throw new AssertionError(p.what);
            }
        }
        return args;
    }

    private static Object scalar(Class<?> type, int i, boolean count) {
        if (count)
            return type == long.class ? (Object) 3L : (Object) 3;
        if (type == long.class)
            return 0x1_2345_6789L + i;  // above 2^32: a truncation shows
        return GLNativeRow.scalarOf(type, i);
    }

    private static String hex(byte[] bytes, int n) {
        StringBuilder s = new StringBuilder();
        for (int k = 0; k < n; k++)
            s.append(String.format("%02x", bytes[k] & 0xff));
        return s.toString();
    }

    /** The first n bytes, zeros past the end of a shorter array. */
    private static byte[] padded(byte[] bytes, int n) {
        return bytes.length >= n ? bytes : Arrays.copyOf(bytes, n);
    }

    /** The line the stand-in must record for these arguments. */
    String expectedRecord(Object[] args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            Param p = params.get(i);
            if (i > 0)
                line.append(", ");
            if (args[i] == null && p.what != What.SCALAR) {
                line.append("null");
                continue;
            }
            switch (p.what) {
            case SCALAR: line.append(received(p.glType, args[i])); break;
            case SYNC: line.append("sync:fence"); break;
            case STRING: line.append("str:").append(hex(utf8(TEXT), utf8(TEXT).length)); break;
            case STRINGS: {
                line.append("strs:");
                for (int k = 0; k < STRINGS.length; k++) {
                    byte[] b = utf8(STRINGS[k]);
                    int n = p.withLengths && LENGTHS[k] >= 0 ? LENGTHS[k] : b.length;
                    line.append(k > 0 ? "/" : "").append(hex(b, n));
                }
                break;
            }
            case OFFSET: line.append("ptr:").append(Long.toHexString(OFFSET)); break;
            case DRAW_COUNTS: {
                byte[] bytes = args[i] instanceof Buffer ? bytesOf((Buffer) args[i]) : GLNativeRow.bytesOf(args[i]);
                line.append("in:").append(hex(bytes, bytes.length));
                break;
            }
            case INDEX_BUFFERS: {
                line.append("draws:");
                Buffer[] draws = (Buffer[]) args[i];
                for (int k = 0; k < draws.length; k++) {
                    byte[] bytes = bytesOf(draws[k]);
                    line.append(k > 0 ? "/" : "").append(hex(bytes, bytes.length));
                }
                break;
            }
            case OFFSETS:
                line.append("draws:");
                for (int k = 0; k < p.length; k++)
                    line.append(k > 0 ? "/" : "").append("ptr:").append(Long.toHexString(offsetOf(k)));
                break;
            case LISTENER: line.append("address"); break;
            case LENGTHS:
            case ARRAY:
            case BUFFER:
                if (p.input) {
                    byte[] bytes = args[i] instanceof Buffer ? bytesOf((Buffer) args[i]) : GLNativeRow.bytesOf(args[i]);
                    line.append("in:").append(hex(p.throughBlock ? padded(bytes, p.bytes) : bytes, p.bytes));
                } else {
                    line.append("out:").append(p.bytes);
                }
                break;
            default: throw new AssertionError(p.what);
            }
        }
        return line.append(')').toString();
    }

    static byte[] utf8(String s) {
        return s.getBytes(StandardCharsets.UTF_8);
    }

    private static String received(String glType, Object v) {
        switch (glType) {
        case "GLint64": case "GLintptr": case "GLsizeiptr": return Long.toString((Long) v);
        case "GLuint64": return Long.toUnsignedString((Long) v);
        default: return GLNativeRow.received(glType, v);
        }
    }

    /** Problems of outputs: the stand-in's bytes arrived where the GL writes, nothing else changed. */
    void checkOutputs(Object[] args, List<String> problems) {
        for (int i = 0; i < args.length; i++) {
            Param p = params.get(i);
            if (p.input || args[i] == null || (p.what != What.ARRAY && p.what != What.BUFFER))
                continue;
            byte[] bytes;
            // What the GL wrote that arrives: all of it, or of the block no
            // more than the buffer has remaining.
            int arrived = p.bytes;
            if (args[i] instanceof Buffer) {
                Buffer b = (Buffer) args[i];
                int position = b.position();
                b.position(0).limit(b.capacity());
                byte[] all = bytesOf(b);
                b.position(position);
                int size = elementSize(typeOf(b));
                for (int k = 0; k < size; k++)
                    if (all[k] != 0)
                        problems.add(this + ": output " + (i + 1) + " written before its position");
                bytes = Arrays.copyOfRange(all, position * size, all.length);
                if (p.throughBlock)
                    arrived = Math.min(arrived, p.length * size);
            } else {
                bytes = GLNativeRow.bytesOf(args[i]);
            }
            for (int k = 0; k < bytes.length; k++) {
                byte want = k < arrived ? GLNativeRow.outputByte(i + 1, k) : 0;
                if (bytes[k] != want) {
                    problems.add(this + ": output " + (i + 1) + " byte " + k + " is " + bytes[k] + ", not " + want);
                    break;
                }
            }
        }
    }

    /** Calls the method; answers the exception it threw, or null. */
    Throwable call(GLModernKoxJNI gl, Object[] args, Object[] result) {
        try {
            return GLNativeRow.invoke(method(), gl, args, result);
        } catch (IllegalArgumentException e) {
            throw new AssertionError(this + ": the row's arguments do not fit " + Arrays.toString(args), e);
        }
    }
}
