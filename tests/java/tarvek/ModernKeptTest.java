package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Generic attribute arrays of the modern library's natives, on the client
 * state the classic natives share. In a compatibility context generic
 * attribute 0 is the vertex position, so fixed-function drawing shows them.
 */
class ModernKeptTest extends KeptTestContext {

    private static void position(float[] xy) {
        ModernKept.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, xy);
        ModernKept.glEnableVertexAttribArray(0);
    }

    /**
     * The picture drawn equals C's of the triangles; the reference draws with
     * the classic vertex array, which an enabled attribute 0 would override.
     */
    private void assertDrawnAsByCWithoutAttributes(float[] xy) {
        int[] drawn = takePicture();
        ModernKept.glDisableVertexAttribArray(0);
        KeptReference.drawTriangles(xy, null);
        int[] reference = takePicture();
        ModernKept.glEnableVertexAttribArray(0);
        assertTrue(litPixels(reference) > 50, "the reference draws triangles");
        assertArrayEquals(reference, drawn);
    }

    @Test
    void aTriangleFromAJavaArrayThroughAGenericAttributeSurvivesTheCollectorAndMatchesC() {
        position(LEFT.clone());
        churn();
        ModernKept.glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
        assertDrawnAsByCWithoutAttributes(LEFT);
        // The classic draw reads the same state.
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByCWithoutAttributes(LEFT);
        assertNoGLError();
    }

    @Test
    void aTriangleFromABufferOffsetIsTheGLsToRead() {
        KeptReference.buffer(ARRAY_BUFFER, bytesOf(LEFT));
        ModernKept.glVertexAttribPointerOffset(0, 2, GL_FLOAT, false, 0, 0L);
        ModernKept.glBindBuffer(ARRAY_BUFFER, 0);
        ModernKept.glEnableVertexAttribArray(0);
        String library = contextLibrary();
        long before = KeptReference.drawsBroughtOver(library);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByCWithoutAttributes(LEFT);
        assertEquals(before, KeptReference.drawsBroughtOver(library), "no mirror work");
        assertNoGLError();
    }

    @Test
    void aDirectBufferIsReadInPlaceAndHeldWhileTheGLCanReachIt() {
        FloatBuffer xy = ByteBuffer.allocateDirect(4 * LEFT.length).order(ByteOrder.nativeOrder())
                .asFloatBuffer().put(LEFT);
        ModernKept.glVertexAttribPointerBuffer(0, 2, GL_FLOAT, false, 0, xy);
        ModernKept.glEnableVertexAttribArray(0);
        xy = null; // held by the library while the GL holds its address
        churn();
        ModernKept.glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
        assertDrawnAsByCWithoutAttributes(LEFT);
        assertNoGLError();
    }

    @Test
    void theDefaultVertexArrayObjectBoundAgainFindsItsJavaArrayKept() {
        position(LEFT.clone());
        int object = ModernKept.genVertexArray();
        ModernKept.glBindVertexArray(object);
        KeptReference.buffer(ARRAY_BUFFER, bytesOf(RIGHT));
        ModernKept.glVertexAttribPointerOffset(0, 2, GL_FLOAT, false, 0, 0L);
        ModernKept.glBindBuffer(ARRAY_BUFFER, 0);
        ModernKept.glEnableVertexAttribArray(0);
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        // C's reference draws from client memory, which the GL refuses in an object of its own.
        ModernKept.glBindVertexArray(0);
        assertDrawnAsByCWithoutAttributes(RIGHT);
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByCWithoutAttributes(LEFT);
        assertNoGLError();
    }

    @Test
    void drawsWithBaseVertexAndSeveralDrawsReadWhatTheyName() {
        float[] both = leftThenRight();
        position(both);
        churn();
        ModernKept.glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_INT, new int[] {0, 1, 2}, 3);
        assertDrawnAsByCWithoutAttributes(RIGHT);
        ModernKept.glMultiDrawArrays(GL_TRIANGLES, new int[] {3, 0}, new int[] {3, 0}, 2);
        assertDrawnAsByCWithoutAttributes(RIGHT);
        ModernKept.glMultiDrawElementsBaseVertex(GL_TRIANGLES, new int[] {3, 3}, GL_UNSIGNED_INT,
                new int[][] {{0, 1, 2}, {0, 1, 2}}, 2, new int[] {0, 3});
        assertDrawnAsByCWithoutAttributes(both);
        int elements = KeptReference.buffer(ELEMENT_ARRAY_BUFFER, bytesOf(new int[] {3, 4, 5}));
        ModernKept.glDrawElementsInstancedOffset(GL_TRIANGLES, 3, GL_UNSIGNED_INT, 0L, 1);
        assertDrawnAsByCWithoutAttributes(RIGHT);
        KeptReference.bindBuffer(ELEMENT_ARRAY_BUFFER, 0);
        assertTrue(elements > 0);
        assertNoGLError();
    }

    @Test
    void anArrayReadByInstanceIsBroughtOverByItsDivisor() {
        position(LEFT.clone());
        ModernKept.glVertexAttribPointer(1, 2, GL_FLOAT, false, 0, new float[4]); // two instances' worth
        ModernKept.glEnableVertexAttribArray(1);
        ModernKept.vertexAttribDivisor(1, 1);
        ModernKept.glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 2);
        ModernKept.glDrawArraysInstancedBaseInstance(GL_TRIANGLES, 0, 3, 1, 1);
        ArrayIndexOutOfBoundsException past = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> ModernKept.glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 3));
        assertEquals("glDrawArraysInstanced: generic attribute 1 has 4 elements, 6 needed",
                past.getMessage());
        ModernKept.vertexAttribDivisor(1, 0);
        ModernKept.glDisableVertexAttribArray(1);
        assertNoGLError();
    }

    private static Arguments bad(String message, Class<? extends RuntimeException> kind,
            Consumer<ModernKeptTest> call) {
        return Arguments.of(message, kind, call);
    }

    static Stream<Arguments> badInput() {
        return Stream.of(
                bad("glVertexAttribPointer: pointer is a Java array while buffer 1 is bound to GL_ARRAY_BUFFER",
                        IllegalStateException.class, t -> {
                            KeptReference.buffer(ARRAY_BUFFER, new byte[64]);
                            ModernKept.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, new float[6]);
                        }),
                bad("glVertexAttribPointer: pointer is a direct buffer while buffer 1 is bound to GL_ARRAY_BUFFER",
                        IllegalStateException.class, t -> {
                            KeptReference.buffer(ARRAY_BUFFER, new byte[64]);
                            ModernKept.glVertexAttribPointerBuffer(0, 2, GL_FLOAT, false, 0,
                                    ByteBuffer.allocateDirect(64));
                        }),
                bad("glSecondaryColorPointer: pointer is a Java array while buffer 1 is bound to GL_ARRAY_BUFFER",
                        IllegalStateException.class, t -> {
                            KeptReference.buffer(ARRAY_BUFFER, new byte[64]);
                            ModernKept.glSecondaryColorPointer(3, GL_FLOAT, 0, new float[9]);
                        }),
                bad("glVertexAttribPointer: offset is an offset while no buffer is bound to GL_ARRAY_BUFFER",
                        IllegalStateException.class,
                        t -> ModernKept.glVertexAttribPointerOffset(0, 2, GL_FLOAT, false, 0, 8L)),
                bad("glVertexAttribPointer: offset is a negative offset (-4)",
                        IllegalArgumentException.class,
                        t -> ModernKept.glVertexAttribPointerOffset(0, 2, GL_FLOAT, false, 0, -4L)),
                bad("glDrawElementsInstanced: offset is an offset while no buffer is bound to GL_ELEMENT_ARRAY_BUFFER",
                        IllegalStateException.class,
                        t -> ModernKept.glDrawElementsInstancedOffset(GL_TRIANGLES, 3, GL_UNSIGNED_INT, 0L, 1)),
                bad("glDrawArraysInstanced: generic attribute 0 has 6 elements, 8 needed",
                        ArrayIndexOutOfBoundsException.class,
                        t -> ModernKept.glDrawArraysInstanced(GL_TRIANGLES, 1, 3, 1)),
                // The same array again in a wider format, which the GL takes.
                bad("glDrawArraysInstanced: generic attribute 0 has 6 elements, 10 needed",
                        ArrayIndexOutOfBoundsException.class, t -> {
                            float[] xy = new float[6];
                            ModernKept.glVertexAttribPointer(0, 2, GL_FLOAT, false, 0, xy);
                            ModernKept.glVertexAttribPointer(0, 2, GL_FLOAT, false, 16, xy);
                            ModernKept.glDrawArraysInstanced(GL_TRIANGLES, 0, 3, 1);
                        }),
                bad("glDrawElementsBaseVertex: generic attribute 0 has 6 elements, 8 needed",
                        ArrayIndexOutOfBoundsException.class,
                        t -> ModernKept.glDrawElementsBaseVertex(GL_TRIANGLES, 3, GL_UNSIGNED_INT,
                                new int[] {0, 1, 2}, 1)),
                bad("glMultiDrawArrays: count has 1 elements, 2 needed",
                        ArrayIndexOutOfBoundsException.class,
                        t -> ModernKept.glMultiDrawArrays(GL_TRIANGLES, new int[2], new int[1], 2)),
                bad("glMultiDrawElementsBaseVertex: indices has 1 elements, 2 needed",
                        ArrayIndexOutOfBoundsException.class,
                        t -> ModernKept.glMultiDrawElementsBaseVertex(GL_TRIANGLES, new int[] {3, 3},
                                GL_UNSIGNED_INT, new int[][] {{0, 1, 2}}, 2, new int[2])),
                bad("glDrawArrays: GL_SECONDARY_COLOR_ARRAY has 3 elements, 9 needed",
                        ArrayIndexOutOfBoundsException.class, t -> {
                            ModernKept.glSecondaryColorPointer(3, GL_FLOAT, 0, new float[3]);
                            t.gl.glEnableClientState(0x845E);
                            t.gl.glDrawArrays(GL_TRIANGLES, 0, 3);
                        }),
                bad("glDrawArrays: GL_FOG_COORD_ARRAY has 2 elements, 3 needed",
                        ArrayIndexOutOfBoundsException.class, t -> {
                            ModernKept.glFogCoordPointer(GL_FLOAT, 0, new float[2]);
                            t.gl.glEnableClientState(0x8457);
                            t.gl.glDrawArrays(GL_TRIANGLES, 0, 3);
                        }));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("badInput")
    void badInputIsRefusedBeforeTheGLNamingCallAndParameter(String message,
            Class<? extends RuntimeException> kind, Consumer<ModernKeptTest> call) {
        position(LEFT.clone());
        RuntimeException e = assertThrows(kind, () -> call.accept(this));
        assertEquals(message, e.getMessage());
        KeptReference.bindBuffer(ARRAY_BUFFER, 0);
        assertEquals(0, litPixels(takePicture()), "nothing drawn");
        assertNoGLError();
    }
}
