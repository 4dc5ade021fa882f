package tarvek;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Field;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.DoubleBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;
import java.nio.ShortBuffer;

/**
 * Where the GL finds the elements of a java.nio buffer: the address of a
 * direct buffer's element at its position, read in Java with no JNI call, or
 * the array and element index of a heap buffer. A direct buffer's address is
 * the field Buffer.address, read through sun.misc.Unsafe, which the JDK's
 * jdk.unsupported module opens to every class; both are found by reflection,
 * so that nothing here refers to them at compile time. Where they cannot be
 * found the natives' GetDirectBufferAddress answers, at one JNI call more.
 */
final class BufferAddress {
    // (Buffer)long, the raw address of element 0 of a direct buffer.
    private static final MethodHandle ADDRESS;

    static {
        NativeLibraries.load("TarvekKoxGLModernJNI");
        ADDRESS = findAddressReader();
    }

    private BufferAddress() {
    }

    private static MethodHandle findAddressReader() {
        try {
            Class<?> unsafeClass = Class.forName("sun.misc.Unsafe");
            Field theUnsafe = unsafeClass.getDeclaredField("theUnsafe");
            theUnsafe.setAccessible(true);
            Object unsafe = theUnsafe.get(null);
            MethodHandles.Lookup lookup = MethodHandles.lookup();
            MethodHandle offsetOf = lookup.findVirtual(unsafeClass, "objectFieldOffset",
                    MethodType.methodType(long.class, Field.class));
            long offset = (long) offsetOf.invoke(unsafe, Buffer.class.getDeclaredField("address"));
            MethodHandle getLong = lookup.findVirtual(unsafeClass, "getLong",
                    MethodType.methodType(long.class, Object.class, long.class));
            MethodHandle reader = MethodHandles.insertArguments(getLong.bindTo(unsafe), 1, offset)
                    .asType(MethodType.methodType(long.class, Buffer.class));
            // One read of a buffer whose address is known proves the field.
            ByteBuffer probe = ByteBuffer.allocateDirect(16);
            if ((long) reader.invokeExact((Buffer) probe) != nativeAddress(probe))
                return null;
            return reader;
        } catch (Throwable e) {
            return null;
        }
    }

    /** True when addresses are read in Java; false when the natives' fallback answers. */
    static boolean readInJava() {
        return ADDRESS != null;
    }

    /** The address of a direct buffer's element 0. */
    static long base(Buffer buffer) {
        if (ADDRESS == null)
            return nativeAddress(buffer);
        try {
            return (long) ADDRESS.invokeExact(buffer);
        } catch (Throwable e) {
            throw new IllegalStateException("cannot read the address of a direct buffer", e);
        }
    }

    /** The address of a direct buffer's element at its position. */
    static long atPosition(Buffer buffer) {
        return base(buffer) + ((long) buffer.position() << shift(buffer));
    }

    /** log2 of the bytes of one element of the buffer's type. */
    static int shift(Buffer buffer) {
        switch (letter(buffer)) {
        case 'B': return 0;
        case 'S': case 'C': return 1;
        case 'I': case 'F': return 2;
        default: return 3;
        }
    }

    /**
     * Refuses a buffer the GL cannot use in place: a heap buffer with no
     * accessible array (read-only, or a view of another type's array), and,
     * where the GL writes, a read-only one.
     */
    static void check(Buffer buffer, boolean written, String call, String param) {
        if (buffer.isDirect()) {
            if (written && buffer.isReadOnly())
                throw new IllegalArgumentException(call + ": " + param + " is a read-only buffer the GL writes");
            return;
        }
        if (!buffer.hasArray())
            throw new IllegalArgumentException(call + ": " + param + " is a "
                    + (buffer.isReadOnly() ? "read-only heap buffer" : "heap buffer without an array of its own")
                    + "; give a direct buffer or one that wraps an array");
    }

    /** The array of a heap buffer that has one (after check); null for a direct or null buffer. */
    static Object array(Buffer buffer) {
        return buffer == null || buffer.isDirect() ? null : buffer.array();
    }

    /** The JNI descriptor letter of the buffer's elements, which its heap array holds. */
    static char letter(Buffer buffer) {
        if (buffer == null || buffer instanceof ByteBuffer)
            return 'B';
        if (buffer instanceof ShortBuffer)
            return 'S';
        if (buffer instanceof CharBuffer)
            return 'C';
        if (buffer instanceof IntBuffer)
            return 'I';
        if (buffer instanceof FloatBuffer)
            return 'F';
        if (buffer instanceof LongBuffer)
            return 'J';
        if (buffer instanceof DoubleBuffer)
            return 'D';
        throw new IllegalArgumentException("a buffer of unknown elements: " + buffer.getClass().getName());
    }

    /**
     * What the native takes beside the array: for a direct buffer the address
     * of its element at the position, for a heap buffer the byte offset of
     * that element in the array.
     */
    static long where(Buffer buffer) {
        return buffer == null ? 0 : where(buffer, shift(buffer));
    }

    /** As where, for a buffer whose elements are 1 << shift bytes, known to the caller. */
    static long where(Buffer buffer, int shift) {
        if (buffer == null)
            return 0;
        if (buffer.isDirect())
            return base(buffer) + ((long) buffer.position() << shift);
        return (long) (buffer.arrayOffset() + buffer.position()) << shift;
    }

    private static native long nativeAddress(Buffer buffer);
}
