package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLModernEnum.*;

import java.lang.ref.WeakReference;
import java.nio.Buffer;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.CharBuffer;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.ShortBuffer;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * The java.nio forms of GLModernKoxJNI's hand-written entry points against
 * Mesa: the multi-draws, kept pointers and element draws from direct and heap
 * buffers, each picture held against C's; what bad input gets; and the Java
 * arrays a deleted vertex array object kept, let go. Generic attribute 0 is
 * the vertex position of the compatibility context's fixed function.
 */
class ModernBufferFormsTest extends KeptTestContext {
    private final GLModernKoxJNI modern = new GLModernKoxJNI();

    private static IntBuffer directInts(int... values) {
        IntBuffer b = ByteBuffer.allocateDirect(4 * values.length).order(ByteOrder.nativeOrder()).asIntBuffer();
        return b.put(values).flip();
    }

    /** A heap buffer of the values from position 2, behind two elements that are not the GL's. */
    private static IntBuffer heapInts(int... values) {
        int[] all = new int[values.length + 2];
        all[0] = all[1] = 1000;
        System.arraycopy(values, 0, all, 2, values.length);
        return IntBuffer.wrap(all, 2, values.length);
    }

    private static ShortBuffer heapShorts(int... values) {
        short[] all = new short[values.length + 1];
        all[0] = 999;
        for (int i = 0; i < values.length; i++)
            all[i + 1] = (short) values[i];
        return ShortBuffer.wrap(all, 1, values.length);
    }

    private static ByteBuffer directBytes(int... values) {
        ByteBuffer b = ByteBuffer.allocateDirect(values.length + 3);
        b.put(new byte[] {9, 9, 9});
        for (int v : values)
            b.put((byte) v);
        return b.position(3);
    }

    private static Arguments draw(String form, Consumer<GLModernKoxJNI> call) {
        return Arguments.of(form, call);
    }

    /** Each draws LEFT then RIGHT, the six vertices of both, in two draws. */
    static Stream<Arguments> multiDraws() {
        return Stream.of(
                draw("glMultiDrawArrays from int[]", m -> m.glMultiDrawArrays(GL_TRIANGLES,
                        new int[] {0, 3}, new int[] {3, 3}, 2)),
                draw("glMultiDrawArrays from direct IntBuffers", m -> m.glMultiDrawArrays(GL_TRIANGLES,
                        directInts(0, 3), directInts(3, 3), 2)),
                draw("glMultiDrawArrays from heap IntBuffers at a position", m -> m.glMultiDrawArrays(GL_TRIANGLES,
                        heapInts(0, 3), heapInts(3, 3), 2)),
                draw("glMultiDrawElements from int[][]", m -> m.glMultiDrawElements(GL_TRIANGLES,
                        new int[] {3, 3}, GL_UNSIGNED_INT, new int[][] {{0, 1, 2}, {3, 4, 5}}, 2)),
                draw("glMultiDrawElements from direct IntBuffers", m -> m.glMultiDrawElements(GL_TRIANGLES,
                        directInts(3, 3), GL_UNSIGNED_INT, new Buffer[] {directInts(0, 1, 2), directInts(3, 4, 5)},
                        2)),
                draw("glMultiDrawElements from heap ShortBuffers at a position", m -> m.glMultiDrawElements(
                        GL_TRIANGLES, heapInts(3, 3), GL_UNSIGNED_SHORT,
                        new Buffer[] {heapShorts(0, 1, 2), heapShorts(3, 4, 5)}, 2)),
                draw("glMultiDrawElements from a direct and a heap ByteBuffer", m -> m.glMultiDrawElements(
                        GL_TRIANGLES, directInts(3, 3), GL_UNSIGNED_BYTE,
                        new Buffer[] {directBytes(0, 1, 2), ByteBuffer.wrap(new byte[] {7, 3, 4, 5}, 1, 3)}, 2)),
                draw("glMultiDrawElementsBaseVertex from heap and direct buffers", m -> m.glMultiDrawElementsBaseVertex(
                        GL_TRIANGLES, heapInts(3, 3), GL_UNSIGNED_INT,
                        new Buffer[] {heapInts(0, 1, 2), directInts(0, 1, 2)}, 2, directInts(0, 3))),
                draw("glMultiDrawElementsBaseVertex from int[][]", m -> m.glMultiDrawElementsBaseVertex(
                        GL_TRIANGLES, new int[] {3, 3}, GL_UNSIGNED_INT, new int[][] {{0, 1, 2}, {0, 1, 2}}, 2,
                        new int[] {0, 3})),
                draw("glMultiDrawElements from offsets into the element buffer", m -> fromElementBuffer(
                        new int[] {9, 3, 4, 5, 0, 1, 2}, () -> m.glMultiDrawElements(GL_TRIANGLES,
                                new int[] {3, 3}, GL_UNSIGNED_INT, new long[] {16, 4}, 2))),
                draw("glMultiDrawElementsBaseVertex from offsets into the element buffer", m -> fromElementBuffer(
                        new int[] {0, 1, 2}, () -> m.glMultiDrawElementsBaseVertex(GL_TRIANGLES,
                                new int[] {3, 3}, GL_UNSIGNED_INT, new long[] {0, 0}, 2, new int[] {3, 0}))));
    }

    /** The draw with the indices in a buffer bound to GL_ELEMENT_ARRAY_BUFFER, made by C. */
    private static void fromElementBuffer(int[] indices, Runnable draw) {
        KeptReference.buffer(ELEMENT_ARRAY_BUFFER, bytesOf(indices));
        draw.run();
        KeptReference.bindBuffer(ELEMENT_ARRAY_BUFFER, 0);
    }

    /** The picture drawn equals C's of the triangles, drawn with the classic vertex array. */
    private void assertDrawnAsByCWithoutAttributes(float[] xy) {
        int[] drawn = takePicture();
        modern.glDisableVertexAttribArray(0);
        KeptReference.drawTriangles(xy, null);
        int[] reference = takePicture();
        modern.glEnableVertexAttribArray(0);
        assertTrue(litPixels(reference) > 50, "the reference draws triangles");
        assertArrayEquals(reference, drawn);
    }

    /** Attribute 0 from a Java array of both triangles, enabled; the array. */
    private float[] positionFromBoth() {
        float[] both = leftThenRight();
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, both);
        modern.glEnableVertexAttribArray(0);
        return both;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("multiDraws")
    void everyFormOfTheMultiDrawsBringsOverWhatItReadsAndDrawsAsC(String form, Consumer<GLModernKoxJNI> call) {
        float[] both = positionFromBoth();
        churn();
        call.accept(modern);
        assertDrawnAsByCWithoutAttributes(both);
        assertNoGLError();
    }

    /** Padding floats, then the vertices: the buffer's position skips the padding. */
    private static float[] padded(float[] xy, int padding) {
        float[] all = new float[padding + xy.length];
        java.util.Arrays.fill(all, 0, padding, 5f);
        System.arraycopy(xy, 0, all, padding, xy.length);
        return all;
    }

    static Stream<Arguments> heapPointers() {
        return Stream.of(
                Arguments.of("FloatBuffer at a position", (java.util.function.Function<float[], Buffer>)
                        a -> FloatBuffer.wrap(a, 2, a.length - 2)),
                Arguments.of("sliced FloatBuffer", (java.util.function.Function<float[], Buffer>)
                        a -> FloatBuffer.wrap(a, 2, a.length - 2).slice()));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("heapPointers")
    void aHeapBufferGivenToAKeptPointerIsReadFromItsArrayAtEachDrawAfterTheCollectorRan(String form,
            java.util.function.Function<float[], Buffer> wrap) {
        float[] array = padded(RIGHT, 2);
        Buffer buffer = wrap.apply(array);
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, buffer);
        modern.glEnableVertexAttribArray(0);
        buffer = null; // the library keeps its array while the GL can read it
        churn();
        // The draw reads the array as it is now.
        System.arraycopy(LEFT, 0, array, 2, LEFT.length);
        WeakReference<float[]> kept = new WeakReference<>(array);
        array = null;
        churn();
        modern.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByCWithoutAttributes(LEFT);
        assertNotNull(kept.get(), "kept by the library");
        // Past the array's end from its position: refused before the GL.
        ArrayIndexOutOfBoundsException past = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> modern.glDrawArrays(GL_TRIANGLES, 1, 3));
        assertEquals("glDrawArrays: generic attribute 0 has 8 elements, 10 needed", past.getMessage());
        assertNoGLError();
    }

    static Stream<Arguments> elementDraws() {
        return Stream.of(
                draw("glDrawElements from a heap IntBuffer at a position",
                        m -> m.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, heapInts(3, 4, 5))),
                draw("glDrawElementsBaseVertex from a heap ShortBuffer at a position",
                        m -> m.glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, heapShorts(0, 1, 2), 3)),
                draw("glDrawElementsInstanced from a direct ByteBuffer at a position",
                        m -> m.glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, directBytes(3, 4, 5), 1)),
                draw("glDrawElementsBaseVertex from a heap CharBuffer at a position",
                        m -> m.glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT,
                                CharBuffer.wrap(new char[] {9, 0, 1, 2}, 1, 3), 3)),
                draw("glDrawRangeElements from a heap ByteBuffer of ints",
                        m -> m.glDrawRangeElements(GL_TRIANGLES, 3, 5, 3, GL_UNSIGNED_INT,
                                ByteBuffer.wrap(bytesOf(new int[] {0, 3, 4, 5}), 4, 12))));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("elementDraws")
    void elementDrawsTakeHeapAndDirectBuffersFromTheirPosition(String form, Consumer<GLModernKoxJNI> call) {
        // From a Java array, which the draw brings over ...
        float[] both = positionFromBoth();
        call.accept(modern);
        assertDrawnAsByCWithoutAttributes(RIGHT);
        // ... and from a buffer object, with nothing to bring over.
        int vertices = KeptReference.buffer(ARRAY_BUFFER, bytesOf(both));
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, 0L);
        modern.glBindBuffer(ARRAY_BUFFER, 0);
        call.accept(modern);
        assertDrawnAsByCWithoutAttributes(RIGHT);
        modern.glDeleteBuffers(1, new int[] {vertices});
        assertNoGLError();
    }

    private static Arguments bad(String message, Class<? extends RuntimeException> kind,
            Consumer<GLModernKoxJNI> call) {
        return Arguments.of(message, kind, call);
    }

    static Stream<Arguments> badInput() {
        return Stream.of(
                bad("glMultiDrawArrays: count has 1 elements remaining, 2 needed", IndexOutOfBoundsException.class,
                        m -> m.glMultiDrawArrays(GL_TRIANGLES, directInts(0, 3), heapInts(3), 2)),
                bad("glMultiDrawElements: count is null, 2 elements needed", NullPointerException.class,
                        m -> m.glMultiDrawElements(GL_TRIANGLES, (IntBuffer) null, GL_UNSIGNED_INT,
                                new Buffer[] {directInts(0, 1, 2), directInts(3, 4, 5)}, 2)),
                bad("glMultiDrawElements: indices has 1 elements, 2 needed", ArrayIndexOutOfBoundsException.class,
                        m -> m.glMultiDrawElements(GL_TRIANGLES, directInts(3, 3), GL_UNSIGNED_INT,
                                new Buffer[] {directInts(0, 1, 2)}, 2)),
                bad("glMultiDrawElements: indices[1] is null", NullPointerException.class,
                        m -> m.glMultiDrawElements(GL_TRIANGLES, directInts(3, 3), GL_UNSIGNED_INT,
                                new Buffer[] {directInts(0, 1, 2), null}, 2)),
                bad("glMultiDrawElementsBaseVertex: indices[1] has 2 elements remaining, 3 needed",
                        IndexOutOfBoundsException.class,
                        m -> m.glMultiDrawElementsBaseVertex(GL_TRIANGLES, heapInts(3, 3), GL_UNSIGNED_SHORT,
                                new Buffer[] {heapShorts(0, 1, 2), heapShorts(3, 4)}, 2, heapInts(0, 0))),
                bad("glMultiDrawElementsBaseVertex: basevertex has 1 elements remaining, 2 needed",
                        IndexOutOfBoundsException.class,
                        m -> m.glMultiDrawElementsBaseVertex(GL_TRIANGLES, heapInts(3, 3), GL_UNSIGNED_INT,
                                new Buffer[] {heapInts(0, 1, 2), heapInts(3, 4, 5)}, 2, heapInts(0))),
                bad("glMultiDrawElements: indices[0] is a read-only heap buffer; give a direct buffer or one that"
                        + " wraps an array", IllegalArgumentException.class,
                        m -> m.glMultiDrawElements(GL_TRIANGLES, directInts(3), GL_UNSIGNED_INT,
                                new Buffer[] {heapInts(0, 1, 2).asReadOnlyBuffer()}, 1)),
                bad("glVertexAttribPointer: pointer is a read-only heap buffer; give a direct buffer or one that"
                        + " wraps an array", IllegalArgumentException.class,
                        m -> m.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0,
                                FloatBuffer.wrap(new float[6]).asReadOnlyBuffer())),
                bad("glMultiDrawElements: offset is an offset while no buffer is bound to GL_ELEMENT_ARRAY_BUFFER",
                        IllegalStateException.class,
                        m -> m.glMultiDrawElements(GL_TRIANGLES, new int[] {3}, GL_UNSIGNED_INT, new long[] {0}, 1)),
                bad("glMultiDrawElementsBaseVertex: indices[1] is the byte offset -4, below 0",
                        IllegalArgumentException.class, m -> m.glMultiDrawElementsBaseVertex(GL_TRIANGLES,
                                new int[] {3, 3}, GL_UNSIGNED_INT, new long[] {0, -4}, 2, new int[2])),
                bad("glMultiDrawElements: indices has 1 elements, 2 needed", ArrayIndexOutOfBoundsException.class,
                        m -> m.glMultiDrawElements(GL_TRIANGLES, new int[] {3, 3}, GL_UNSIGNED_INT, new long[] {0}, 2)),
                bad("glDrawElementsBaseVertex: offset is an offset while no buffer is bound to GL_ELEMENT_ARRAY_BUFFER",
                        IllegalStateException.class,
                        m -> m.glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_INT, 0L, 0)),
                bad("glMultiDrawElements: indices is a Java array while buffer 1 is bound to GL_ELEMENT_ARRAY_BUFFER",
                        IllegalStateException.class, m -> {
                            KeptReference.buffer(ELEMENT_ARRAY_BUFFER, bytesOf(new int[] {0, 1, 2}));
                            m.glMultiDrawElements(GL_TRIANGLES, heapInts(3), GL_UNSIGNED_INT,
                                    new Buffer[] {heapInts(0, 1, 2)}, 1);
                        }),
                bad("glVertexAttribPointer: pointer is a Java array while buffer 1 is bound to GL_ARRAY_BUFFER",
                        IllegalStateException.class, m -> {
                            KeptReference.buffer(ARRAY_BUFFER, new byte[64]);
                            m.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, FloatBuffer.wrap(new float[6]));
                        }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("badInput")
    void badInputIsRefusedBeforeTheGLNamingCallAndParameter(String message, Class<? extends RuntimeException> kind,
            Consumer<GLModernKoxJNI> call) {
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, LEFT.clone());
        modern.glEnableVertexAttribArray(0);
        RuntimeException e = assertThrows(kind, () -> call.accept(modern));
        assertEquals(message, e.getMessage());
        KeptReference.bindBuffer(ARRAY_BUFFER, 0);
        KeptReference.bindBuffer(ELEMENT_ARRAY_BUFFER, 0);
        assertEquals(0, litPixels(takePicture()), "nothing drawn");
        assertNoGLError();
    }

    /**
     * A Java array for attribute 0 of a new vertex array object (Mesa raises
     * GL_INVALID_OPERATION for client memory there, and keeps the pointer),
     * the object left bound or not; its name.
     */
    private int objectKeeping(float[] array, boolean leaveBound) {
        int[] name = new int[1];
        modern.glGenVertexArrays(1, name);
        modern.glBindVertexArray(name[0]);
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, array);
        while (modern.glGetError() != GL_NO_ERROR) {
            // the GL's complaint about client memory in an object of its own
        }
        float[][] pointer = new float[1][];
        modern.glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, pointer);
        assertTrue(pointer[0] == array, "the object keeps the Java array");
        if (!leaveBound)
            modern.glBindVertexArray(0);
        return name[0];
    }

    private static void assertCollected(WeakReference<float[]> ref) {
        for (int i = 0; i < 5 && ref.get() != null; i++)
            churn();
        assertNull(ref.get(), "let go of by the library");
    }

    @Test
    void deletingAVertexArrayObjectLetsGoOfTheJavaArraysItKept() {
        float[] array = LEFT.clone();
        WeakReference<float[]> kept = new WeakReference<>(array);
        int object = objectKeeping(array, false);
        array = null;
        // Names that are no object, and 0, the GL ignores: what it kept stays.
        modern.glDeleteVertexArrays(2, new int[] {object + 1000, 0});
        churn();
        assertNotNull(kept.get(), "still kept by the object");
        modern.glDeleteVertexArrays(1, IntBuffer.wrap(new int[] {-1, object}, 1, 1));
        assertCollected(kept);
        assertNoGLError();
    }

    @Test
    void deletingTheBoundVertexArrayObjectLetsGoOfItsJavaArraysAndKeepsTheDefaultObjects() {
        float[] left = LEFT.clone();
        modern.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, left); // object 0's
        modern.glEnableVertexAttribArray(0);
        float[] array = RIGHT.clone();
        WeakReference<float[]> kept = new WeakReference<>(array);
        int object = objectKeeping(array, true);
        array = null;
        modern.glDeleteVertexArrays(1, new int[] {object});
        assertCollected(kept);
        // The GL is back at object 0, whose Java array the draw still brings over.
        churn();
        modern.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByCWithoutAttributes(LEFT);
        assertNoGLError();
    }
}
