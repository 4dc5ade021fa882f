package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;

/**
 * What GLModernKoxJNI refuses before its natives, and the helpers beneath:
 * buffer addresses read in Java, UTF-8 strings and packed string arrays.
 * No context is current: a refused call must not reach the GL, and the
 * helpers need none.
 */
class ModernArgumentsTest {
    private final GLModernKoxJNI gl = new GLModernKoxJNI();

    private static long nativeAddress(Buffer b) throws Exception {
        Method m = BufferAddress.class.getDeclaredMethod("nativeAddress", Buffer.class);
        m.setAccessible(true);
        return (long) m.invoke(null, b);
    }

    @Test
    void directAddressesAreReadInJavaAndAgreeWithJNI() throws Exception {
        assertTrue(BufferAddress.readInJava(), "the address reader is found on this JDK");
        ByteBuffer bytes = ByteBuffer.allocateDirect(64).order(ByteOrder.nativeOrder());
        assertEquals(nativeAddress(bytes), BufferAddress.base(bytes));
        FloatBuffer floats = bytes.asFloatBuffer();
        floats.position(3);
        assertEquals(nativeAddress(bytes) + 12, BufferAddress.atPosition(floats));
        // A slice starts at its own address: the position of the slice, not of its parent.
        bytes.position(8);
        ByteBuffer slice = bytes.slice();
        slice.position(5);
        assertEquals(nativeAddress(bytes) + 13, BufferAddress.where(slice));
        assertEquals(nativeAddress(slice), BufferAddress.base(slice));
    }

    @Test
    void heapBuffersGiveTheirArrayAndTheByteOffsetOfTheirPosition() {
        float[] array = new float[10];
        FloatBuffer wrapped = FloatBuffer.wrap(array, 2, 6).slice();  // arrayOffset 2
        wrapped.position(3);
        assertEquals(array, BufferAddress.array(wrapped));
        assertEquals((2 + 3) * 4, BufferAddress.where(wrapped));
        assertEquals('F', BufferAddress.letter(wrapped));
    }

    @Test
    void stringsGoAsUtf8NotModifiedUtf8() {
        // U+1D11E is a surrogate pair: four bytes of UTF-8, six of JNI's modified form.
        byte[] encoded = GLStrings.encode("é\uD834\uDD1E", "glX", "name");
        assertArrayEquals(new byte[] {(byte) 0xC3, (byte) 0xA9, (byte) 0xF0, (byte) 0x9D, (byte) 0x84,
            (byte) 0x9E, 0}, encoded);
        assertEquals("é\uD834\uDD1E", GLStrings.decode("é\uD834\uDD1E\0junk".getBytes(StandardCharsets.UTF_8), 99));
        assertEquals("ab", GLStrings.decode("abc".getBytes(StandardCharsets.UTF_8), 2));
    }

    @Test
    void stringArraysPackEachStringAfterItsOffset() {
        GLStrings.Packed p = GLStrings.pack(new String[] {"ab", "é", "unused"}, 2, new int[] {1, -1, 7}, "glX",
                "string", "length");
        assertArrayEquals(new byte[] {'a', 'b', 0, (byte) 0xC3, (byte) 0xA9, 0}, p.bytes);
        assertArrayEquals(new int[] {0, 3}, p.offsets);
        assertArrayEquals(new int[] {1, -1}, p.lengths);
    }

    /** A call that must be refused, with the exception and the message that names call and parameter. */
    private static final class Refusal {
        final String what;
        final Consumer<GLModernKoxJNI> call;
        final Class<? extends RuntimeException> exception;
        final String message;

        Refusal(String what, Consumer<GLModernKoxJNI> call, Class<? extends RuntimeException> exception,
                String message) {
            this.what = what;
            this.call = call;
            this.exception = exception;
            this.message = message;
        }
    }

    @Test
    void badArgumentsAreRefusedNamingCallAndParameter() {
        FloatBuffer direct31 = ByteBuffer.allocateDirect(32 * 4).order(ByteOrder.nativeOrder()).asFloatBuffer();
        direct31.position(1);
        FloatBuffer readOnlyHeap = FloatBuffer.allocate(32).asReadOnlyBuffer();
        FloatBuffer viewOfHeap = ByteBuffer.allocate(128).asFloatBuffer();
        ByteBuffer readOnlyDirect = ByteBuffer.allocateDirect(8).asReadOnlyBuffer();
        List<Refusal> rows = List.of(
            new Refusal("short array", g -> g.glUniformMatrix4fv(0, 2, false, new float[31]),
                ArrayIndexOutOfBoundsException.class, "glUniformMatrix4fv: value has 31 elements, 32 needed"),
            new Refusal("null array", g -> g.glUniformMatrix4fv(0, 1, false, (float[]) null),
                NullPointerException.class, "glUniformMatrix4fv: value is null, 16 elements needed"),
            new Refusal("short buffer from its position", g -> g.glUniformMatrix4fv(0, 2, false, direct31),
                IndexOutOfBoundsException.class,
                "glUniformMatrix4fv: value has 31 elements remaining, 32 needed"),
            new Refusal("read-only heap buffer", g -> g.glUniformMatrix4fv(0, 1, false, readOnlyHeap),
                IllegalArgumentException.class, "glUniformMatrix4fv: value is a read-only heap buffer.*"),
            new Refusal("heap buffer without an array", g -> g.glBufferSubData(0, 0, 4, viewOfHeap),
                IllegalArgumentException.class, "glBufferSubData: data is a heap buffer without an array.*"),
            new Refusal("read-only buffer the GL writes", g -> g.glGetBufferSubData(0, 0, 8, readOnlyDirect),
                IllegalArgumentException.class, "glGetBufferSubData: data is a read-only buffer the GL writes"),
            new Refusal("untyped bytes in a wider array", g -> g.glBufferSubData(0, 0, 9, new int[2]),
                ArrayIndexOutOfBoundsException.class, "glBufferSubData: data has 2 elements, 3 needed"),
            new Refusal("untyped bytes in a wider buffer", g -> g.glBufferSubData(0, 0, 9, IntBuffer.allocate(2)),
                IndexOutOfBoundsException.class, "glBufferSubData: data has 2 elements remaining, 3 needed"),
            new Refusal("NUL in a string", g -> g.glGetUniformLocation(0, "a\0b"),
                IllegalArgumentException.class, "glGetUniformLocation: name holds a NUL at byte 1.*"),
            new Refusal("null string", g -> g.glGetUniformLocation(0, null),
                NullPointerException.class, "glGetUniformLocation: name is null"),
            new Refusal("fewer strings than the count", g -> g.glShaderSource(0, 2, new String[1], (int[]) null),
                ArrayIndexOutOfBoundsException.class, "glShaderSource: string has 1 elements, 2 needed"),
            new Refusal("a length past its string", g -> g.glShaderSource(0, 1, new String[] {"void"}, new int[] {5}),
                ArrayIndexOutOfBoundsException.class, "glShaderSource: length\\[0\\] is 5, string\\[0\\] has 4 bytes"),
            new Refusal("a null string in the array", g -> g.glShaderSource(0, "x", null),
                NullPointerException.class, "glShaderSource: string\\[1\\] is null"),
            new Refusal("unknown sync handle", g -> g.glClientWaitSync(0x7654_3210_1234L, 0, 0),
                IllegalArgumentException.class, "glClientWaitSync: sync " + 0x7654_3210_1234L + " is no sync of this library"),
            new Refusal("a written string's short array", g -> g.glGetShaderInfoLog(0, 9, null, new byte[8]),
                ArrayIndexOutOfBoundsException.class, "glGetShaderInfoLog: infoLog has 8 elements, 9 needed"),
            new Refusal("packed indirect commands", g -> g.glMultiDrawArraysIndirect(0, new int[7], 2, 0),
                ArrayIndexOutOfBoundsException.class, "glMultiDrawArraysIndirect: indirect has 7 elements, 8 needed"),
            new Refusal("indirect commands a stride apart", g -> g.glMultiDrawArraysIndirect(0, new int[19], 3, 32),
                ArrayIndexOutOfBoundsException.class,
                "glMultiDrawArraysIndirect: indirect has 19 elements, 20 needed"),
            new Refusal("a count of a pnames table",
                g -> g.glPatchParameterfv(GLModernEnum.GL_PATCH_DEFAULT_OUTER_LEVEL, new float[3]),
                ArrayIndexOutOfBoundsException.class, "glPatchParameterfv: values has 3 elements, 4 needed"),
            new Refusal("a value the binding refuses, whatever the array",
                g -> g.glGetInteger64v(0x9599 /* GL_DEVICE_LUID_EXT */, new long[64]),
                IllegalArgumentException.class,
                "glGetInteger64v: data: the arguments name a value this binding refuses"),
            new Refusal("null where the library's block would take the value", g -> g.glPatchParameterfv(0x1234, (float[]) null),
                NullPointerException.class, "glPatchParameterfv: values is null"),
            new Refusal("a null array for a uniform's value", g -> g.glGetUniformfv(0, 0, (float[]) null),
                NullPointerException.class, "glGetUniformfv: params is null"),
            new Refusal("a read-only buffer for a uniform's value",
                g -> g.glGetUniformfv(0, 0, FloatBuffer.allocate(16).asReadOnlyBuffer()),
                IllegalArgumentException.class, "glGetUniformfv: params is a read-only .*"),
            new Refusal("a classic query into a buffer",
                g -> g.glGetIntegerv(GLEnum.GL_MODELVIEW_MATRIX, IntBuffer.allocate(15)),
                IndexOutOfBoundsException.class, "glGetIntegerv: params has 15 elements remaining, 16 needed"),
            new Refusal("a current generic attribute into one element",
                g -> g.glGetVertexAttribIiv(1, GLModernEnum.GL_CURRENT_VERTEX_ATTRIB, new int[1]),
                ArrayIndexOutOfBoundsException.class, "glGetVertexAttribIiv: params has 1 elements, 4 needed"),
            new Refusal("a heap buffer without an array of its own for a kept pointer",
                g -> g.glVertexAttribPointer(0, 4, GLEnum.GL_FLOAT, false, 0, FloatBuffer.allocate(4).asReadOnlyBuffer()),
                IllegalArgumentException.class,
                "glVertexAttribPointer: pointer is a read-only heap buffer; give a direct buffer or one that wraps an array"));
        for (Refusal r : rows) {
            RuntimeException e = assertThrows(RuntimeException.class, () -> r.call.accept(gl), r.what);
            assertEquals(r.exception, e.getClass(), r.what + ": " + e);
            assertTrue(e.getMessage().matches(r.message), r.what + ": " + e.getMessage());
        }
    }
}
