package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static tarvek.GLEnum.*;

import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Client arrays and transfers beside buffer objects (made and bound by C
 * here): an array the GL reads from a buffer is the GL's, and a Java array
 * where a bound buffer would take its address for an offset is refused.
 */
class KeptBufferObjectsTest extends KeptTestContext {

    @Test
    void anArrayInABufferAtOffsetZeroIsTheGLsToDraw() {
        KeptReference.buffer(ARRAY_BUFFER, bytesOf(LEFT));
        gl.glVertexPointer(2, GL_FLOAT, 0, (float[]) null); // offset 0 into the buffer
        KeptReference.bindBuffer(ARRAY_BUFFER, 0);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
        gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, new int[] {0, 1, 2});
        assertDrawnAsByC(LEFT, null);
        assertNoGLError();
    }

    @Test
    void aDrawWithNoJavaArrayEnabledDoesNoMirrorWork() {
        String library = contextLibrary();
        KeptReference.buffer(ARRAY_BUFFER, bytesOf(LEFT));
        gl.glVertexPointer(2, GL_FLOAT, 0, (float[]) null);
        KeptReference.bindBuffer(ARRAY_BUFFER, 0);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        gl.glColorPointer(3, GL_FLOAT, 0, new float[9]); // a Java array, not enabled
        long before = KeptReference.drawsBroughtOver(library);
        for (int i = 0; i < 10; i++)
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glBegin(GL_TRIANGLES);
        gl.glArrayElement(0);
        gl.glEnd();
        assertEquals(before, KeptReference.drawsBroughtOver(library), "draws that brought anything over");
        gl.glEnableClientState(GL_COLOR_ARRAY);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertEquals(before + 1, KeptReference.drawsBroughtOver(library));
        assertNoGLError();
    }

    @Test
    void indicesInAnElementBufferNameTheVerticesBroughtOver() {
        float[] both = leftThenRight();
        gl.glVertexPointer(2, GL_FLOAT, 0, both);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        int elements = KeptReference.buffer(ELEMENT_ARRAY_BUFFER, bytesOf(new int[] {3, 4, 5}));
        churn();
        gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, (int[]) null); // offset 0
        assertDrawnAsByC(RIGHT, null);
        KeptReference.bindBuffer(ELEMENT_ARRAY_BUFFER, 0);
        KeptReference.buffer(ELEMENT_ARRAY_BUFFER, bytesOf(new int[] {0, 1, 6}));
        ArrayIndexOutOfBoundsException past = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, (int[]) null));
        assertEquals("glDrawElements: GL_VERTEX_ARRAY has 12 elements, 14 needed", past.getMessage());
        KeptReference.bindBuffer(ELEMENT_ARRAY_BUFFER, elements);
        assertNoGLError();
    }

    private static Arguments refused(String message, int target, Consumer<GLFunc> call) {
        return Arguments.of(message, target, call);
    }

    static Stream<Arguments> javaArraysWhileABufferIsBound() {
        String array = "is a Java array while buffer 1 is bound to ";
        return Stream.of(
                refused("glVertexPointer: ptr " + array + "GL_ARRAY_BUFFER", ARRAY_BUFFER,
                        g -> g.glVertexPointer(2, GL_FLOAT, 0, new float[6])),
                refused("glColorPointer: ptr " + array + "GL_ARRAY_BUFFER", ARRAY_BUFFER,
                        g -> g.glColorPointer(3, GL_UNSIGNED_BYTE, 0, new byte[9])),
                refused("glTexCoordPointer: ptr " + array + "GL_ARRAY_BUFFER", ARRAY_BUFFER,
                        g -> g.glTexCoordPointer(2, GL_FLOAT, 0, new float[6])),
                refused("glNormalPointerEXT: pointer " + array + "GL_ARRAY_BUFFER", ARRAY_BUFFER,
                        g -> g.glNormalPointerEXT(GL_FLOAT, 0, 3, new float[9])),
                refused("glInterleavedArrays: pointer " + array + "GL_ARRAY_BUFFER", ARRAY_BUFFER,
                        g -> g.glInterleavedArrays(GL_V2F, 0, new float[6])),
                refused("glDrawElements: indices " + array + "GL_ELEMENT_ARRAY_BUFFER",
                        ELEMENT_ARRAY_BUFFER,
                        g -> g.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, new int[] {0, 1, 2})),
                refused("glDrawRangeElements: indices " + array + "GL_ELEMENT_ARRAY_BUFFER",
                        ELEMENT_ARRAY_BUFFER,
                        g -> g.glDrawRangeElements(GL_TRIANGLES, 0, 2, 3, GL_UNSIGNED_BYTE,
                                new byte[] {0, 1, 2})),
                refused("glTexImage2D: pixels " + array + "GL_PIXEL_UNPACK_BUFFER",
                        PIXEL_UNPACK_BUFFER,
                        g -> g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, new byte[16])),
                refused("glDrawPixels: pixels " + array + "GL_PIXEL_UNPACK_BUFFER",
                        PIXEL_UNPACK_BUFFER,
                        g -> g.glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, new int[4])),
                refused("glPolygonStipple: mask " + array + "GL_PIXEL_UNPACK_BUFFER",
                        PIXEL_UNPACK_BUFFER, g -> g.glPolygonStipple(new byte[128])),
                refused("glReadPixels: pixels " + array + "GL_PIXEL_PACK_BUFFER",
                        PIXEL_PACK_BUFFER,
                        g -> g.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, new byte[16])),
                refused("glGetTexImage: pixels " + array + "GL_PIXEL_PACK_BUFFER",
                        PIXEL_PACK_BUFFER,
                        g -> g.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, new byte[64])));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("javaArraysWhileABufferIsBound")
    void aJavaArrayWhileABufferIsBoundIsRefusedBeforeTheGL(String message, int target,
            Consumer<GLFunc> call) {
        float[] kept = LEFT.clone();
        gl.glVertexPointer(2, GL_FLOAT, 0, kept);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        int name = KeptReference.buffer(target, new byte[256]);
        assertEquals(1, name, "the context's first buffer");
        IllegalStateException e = assertThrows(IllegalStateException.class, () -> call.accept(gl));
        assertEquals(message, e.getMessage());
        KeptReference.bindBuffer(target, 0);
        assertNoGLError();
        float[][] answer = new float[1][];
        gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, answer);
        assertSame(kept, answer[0], "the vertex array as it was");
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
    }

    @Test
    void nullPixelsWhileAPixelBufferIsBoundAreItsOffsetZero() {
        KeptReference.buffer(PIXEL_PACK_BUFFER, new byte[64]);
        gl.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        KeptReference.bindBuffer(PIXEL_PACK_BUFFER, 0);
        KeptReference.buffer(PIXEL_UNPACK_BUFFER, new byte[64]);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        KeptReference.bindBuffer(PIXEL_UNPACK_BUFFER, 0);
        assertNoGLError();
    }
}
