package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Client arrays from Java arrays: what the GL draws from them, and what it may never read. */
class KeptArraysTest extends KeptTestContext {
    /** A triangle on the left half and one on the right half of the view. */
    private static final float[] LEFT = {-0.9f, -0.9f, -0.1f, -0.9f, -0.5f, 0.9f};
    private static final float[] RIGHT = {0.1f, -0.9f, 0.9f, -0.9f, 0.5f, 0.9f};
    private static final float[] RGB = {1f, 0f, 0f, 0f, 1f, 0f, 0f, 0f, 1f};

    private void vertices(float[] xy) {
        gl.glVertexPointer(2, GL_FLOAT, 0, xy);
        gl.glEnableClientState(GL_VERTEX_ARRAY);
    }

    @Test
    void aTriangleFromAJavaArraySurvivesTheCollectorAndMatchesC() {
        vertices(LEFT.clone());
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
        assertNoGLError();
    }

    @Test
    void whatTheJavaArrayHoldsAtTheDrawIsWhatIsDrawn() {
        float[] xy = LEFT.clone();
        vertices(xy);
        System.arraycopy(RIGHT, 0, xy, 0, xy.length);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(RIGHT, null);
    }

    @Test
    void arrayElementBetweenBeginAndEndReadsEachElementAtItsCall() {
        float[] xy = LEFT.clone();
        float[] rgb = RGB.clone();
        vertices(xy);
        gl.glColorPointer(3, GL_FLOAT, 0, rgb);
        gl.glEnableClientState(GL_COLOR_ARRAY);
        churn();
        gl.glBegin(GL_TRIANGLES);
        gl.glArrayElement(0);
        // Elements already sent are not read again; later ones as they are now.
        xy[0] = 5f;
        xy[2] = RIGHT[2];
        gl.glArrayElement(1);
        gl.glArrayElement(2);
        gl.glEnd();
        float[] sent = {LEFT[0], LEFT[1], RIGHT[2], LEFT[3], LEFT[4], LEFT[5]};
        assertDrawnAsByC(sent, RGB);
        assertNoGLError();
    }

    static Stream<Arguments> indexKinds() {
        return Stream.of(
                Arguments.of("unsigned bytes", (Consumer<GLFunc>) g -> g.glDrawElements(
                        GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, new byte[] {0, 1, 2, 3, 4, 5})),
                Arguments.of("unsigned shorts", (Consumer<GLFunc>) g -> g.glDrawElements(
                        GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, new short[] {3, 4, 5, 0, 1, 2})),
                Arguments.of("unsigned ints", (Consumer<GLFunc>) g -> g.glDrawElements(
                        GL_TRIANGLES, 6, GL_UNSIGNED_INT, new int[] {0, 1, 2, 3, 4, 5})),
                Arguments.of("unsigned bytes packed in an int[]", (Consumer<GLFunc>) g ->
                        g.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE,
                                new int[] {littleEndian(5, 4, 3, 2), littleEndian(1, 0, 0, 0)})),
                Arguments.of("a range", (Consumer<GLFunc>) g -> g.glDrawRangeElements(
                        GL_TRIANGLES, 0, 5, 6, GL_UNSIGNED_INT, new int[] {0, 1, 2, 3, 4, 5})));
    }

    private static int littleEndian(int b0, int b1, int b2, int b3) {
        boolean little = java.nio.ByteOrder.nativeOrder() == java.nio.ByteOrder.LITTLE_ENDIAN;
        return little ? b0 | b1 << 8 | b2 << 16 | b3 << 24 : b3 | b2 << 8 | b1 << 16 | b0 << 24;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("indexKinds")
    void drawElementsReadsTheVerticesItsIndicesName(String what, Consumer<GLFunc> draw) {
        float[] both = new float[12];
        System.arraycopy(LEFT, 0, both, 0, 6);
        System.arraycopy(RIGHT, 0, both, 6, 6);
        vertices(both);
        churn();
        draw.accept(gl);
        assertDrawnAsByC(both, null);
        assertNoGLError();
    }

    @Test
    void interleavedArraysSetTheirOwnEnablesAndMatchC() {
        // GL_C3F_V3F: red, green, blue then x, y, z for each vertex.
        float[] interleaved = new float[18];
        for (int v = 0; v < 3; v++) {
            System.arraycopy(RGB, 3 * v, interleaved, 6 * v, 3);
            interleaved[6 * v + 3] = LEFT[2 * v];
            interleaved[6 * v + 4] = LEFT[2 * v + 1];
        }
        gl.glInterleavedArrays(GL_C3F_V3F, 0, interleaved);
        assertTrue(gl.glIsEnabled(GL_COLOR_ARRAY));
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, RGB);
        float[][] answer = new float[1][];
        gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, answer);
        assertSame(interleaved, answer[0]);
    }

    @Test
    void popClientAttribBringsBackTheEarlierArrayAndKeepsItMeanwhile() {
        float[] left = LEFT.clone();
        WeakReference<float[]> pushed = new WeakReference<>(left);
        vertices(left);
        left = null;
        gl.glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        gl.glVertexPointer(2, GL_FLOAT, 0, RIGHT.clone());
        gl.glDisableClientState(GL_VERTEX_ARRAY);
        churn();
        assertNotNull(pushed.get(), "an array on the client attribute stack is kept");
        gl.glPopClientAttrib();
        assertTrue(gl.glIsEnabled(GL_VERTEX_ARRAY));
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);

        gl.glVertexPointer(2, GL_FLOAT, 0, RIGHT.clone());
        churn();
        assertNull(pushed.get(), "a replaced array the GL can no longer reach is let go");
        assertNoGLError();
    }

    @Test
    void eachContextKeepsItsOwnArrays() {
        vertices(LEFT.clone());
        GLContext first = context;
        try (GLContext second = new GLContext().setOffscreen(true).setSize(SIZE, SIZE)) {
            second.open();
            context = second; // the pictures are read from the context current here
            gl.glViewport(0, 0, SIZE, SIZE);
            gl.glColor3f(1f, 1f, 1f);
            // Nothing is enabled here: the first context's arrays are not this one's.
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            assertEquals(0, litPixels(takePicture()));
            vertices(RIGHT.clone());
            assertTrue(first.makeCurrent());
            context = first;
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            assertDrawnAsByC(LEFT, null);
            assertTrue(second.makeCurrent());
            context = second;
            gl.glDrawArrays(GL_TRIANGLES, 0, 3);
            assertDrawnAsByC(RIGHT, null);
        } finally {
            context = first;
        }
        assertTrue(first.makeCurrent());
        assertNoGLError();
    }

    @Test
    void threadsDrawFromTheirOwnArraysInTheirOwnContextsAtOnce() throws Exception {
        int threads = 4;
        ExecutorService pool = Executors.newFixedThreadPool(threads);
        try {
            List<Future<String>> results = new ArrayList<>();
            for (int t = 0; t < threads; t++) {
                float[] shape = t % 2 == 0 ? LEFT : RIGHT;
                results.add(pool.submit(() -> drawRepeatedly(shape, 40)));
            }
            for (Future<String> result : results)
                assertEquals("", result.get());
        } finally {
            pool.shutdownNow();
        }
    }

    /** Draws the shape in a context of this thread; "" when every frame matches C. */
    private String drawRepeatedly(float[] shape, int frames) {
        try (GLContext own = new GLContext().setOffscreen(true).setSize(SIZE, SIZE)) {
            own.open();
            gl.glViewport(0, 0, SIZE, SIZE);
            gl.glColor3f(1f, 1f, 1f);
            KeptReference.drawTriangles(shape, null);
            gl.glFinish();
            int[] reference = own.readARGB(0, 0, SIZE, SIZE);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            for (int frame = 0; frame < frames; frame++) {
                float[] xy = shape.clone(); // a new array each frame, the old one let go
                gl.glVertexPointer(2, GL_FLOAT, 0, xy);
                gl.glEnableClientState(GL_VERTEX_ARRAY);
                gl.glDrawArrays(GL_TRIANGLES, 0, 3);
                gl.glFinish();
                if (!Arrays.equals(reference, own.readARGB(0, 0, SIZE, SIZE)))
                    return "frame " + frame + " differs from C";
                gl.glClear(GL_COLOR_BUFFER_BIT);
            }
            return litPixels(reference) > 50 ? "" : "the reference draws nothing";
        }
    }

    @Test
    void aPointerCallTheGLRefusesKeepsTheEarlierArray() {
        vertices(LEFT.clone());
        gl.glVertexPointer(5, GL_FLOAT, 0, RIGHT.clone()); // size 5: GL_INVALID_VALUE
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
    }

    @Test
    void getPointervAnswersWithTheJavaArrayOfItsOwnElementType() {
        float[] xy = LEFT.clone();
        byte[] colours = new byte[9];
        vertices(xy);
        gl.glColorPointer(3, GL_UNSIGNED_BYTE, 0, colours);
        float[][] floats = {new float[1]};
        gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, floats);
        assertSame(xy, floats[0]);
        byte[][] bytes = {new byte[1]};
        gl.glGetPointervEXT(GL_COLOR_ARRAY_POINTER, bytes);
        assertSame(colours, bytes[0]);
        // Another element type, a pointer never set and a pname the GL refuses give null.
        bytes[0] = new byte[1];
        gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, bytes);
        assertNull(bytes[0]);
        floats[0] = new float[1];
        gl.glGetPointerv(GL_NORMAL_ARRAY_POINTER, floats);
        assertNull(floats[0]);
        assertNoGLError();
        floats[0] = new float[1];
        gl.glGetPointerv(GL_VERTEX_ARRAY_SIZE, floats);
        assertNull(floats[0]);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());

        assertThrows(NullPointerException.class,
                () -> gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, (float[][]) null));
        assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glGetPointerv(GL_VERTEX_ARRAY_POINTER, new float[0][]));
    }

    static Stream<Arguments> readsPastTheEnd() {
        return Stream.of(
                refusal("glDrawArrays", "GL_VERTEX_ARRAY has 6 elements, 8 needed",
                        g -> g.glDrawArrays(GL_TRIANGLES, 1, 3)),
                refusal("glDrawArraysEXT", "GL_VERTEX_ARRAY has 6 elements, 8 needed",
                        g -> g.glDrawArraysEXT(GL_TRIANGLES, 1, 3)),
                refusal("glArrayElement", "GL_VERTEX_ARRAY has 6 elements, 8 needed",
                        g -> g.glArrayElement(3)),
                refusal("glArrayElementEXT", "index -1 is negative", g -> g.glArrayElementEXT(-1)),
                refusal("glDrawElements", "GL_VERTEX_ARRAY has 6 elements, 8 needed",
                        g -> g.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT,
                                new int[] {0, 3, 1})),
                refusal("glDrawElements", "indices has 3 elements, 4 needed",
                        g -> g.glDrawElements(GL_TRIANGLES, 4, GL_UNSIGNED_SHORT, new short[3])),
                refusal("glDrawElements", "indices has 1 elements, 2 needed",
                        g -> g.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, new int[1])),
                refusal("glDrawRangeElements", "GL_VERTEX_ARRAY has 6 elements, 12 needed",
                        g -> g.glDrawRangeElements(GL_TRIANGLES, 0, 2, 3, GL_UNSIGNED_BYTE,
                                new byte[] {0, 1, 5})),
                refusal("glLockArraysEXT", "GL_VERTEX_ARRAY has 6 elements, 8 needed",
                        g -> g.glLockArraysEXT(0, 4)),
                refusal("glDrawArrays", "GL_COLOR_ARRAY has 3 elements, 9 needed", g -> {
                    g.glColorPointer(3, GL_FLOAT, 0, new float[3]);
                    g.glEnableClientState(GL_COLOR_ARRAY);
                    g.glDrawArrays(GL_TRIANGLES, 0, 3);
                }),
                refusal("glDrawArrays", "GL_VERTEX_ARRAY has 6 elements, 10 needed", g -> {
                    g.glVertexPointer(2, GL_FLOAT, 16, new float[6]);
                    g.glDrawArrays(GL_TRIANGLES, 0, 3);
                }),
                // The same array again in a wider format, which the GL takes:
                // the draw reads by the new one.
                refusal("glDrawArrays", "GL_VERTEX_ARRAY has 6 elements, 10 needed", g -> {
                    float[] xy = new float[6];
                    g.glVertexPointer(2, GL_FLOAT, 0, xy);
                    g.glVertexPointer(2, GL_FLOAT, 16, xy);
                    g.glDrawArrays(GL_TRIANGLES, 0, 3);
                }),
                refusal("glDrawArrays", "GL_VERTEX_ARRAY has 6 elements, 12 needed", g -> {
                    float[] xy = new float[6];
                    g.glVertexPointer(2, GL_FLOAT, 0, xy);
                    g.glVertexPointer(4, GL_FLOAT, 0, xy);
                    g.glDrawArrays(GL_TRIANGLES, 0, 3);
                }),
                refusal("glDrawArrays",
                        "GL_TEXTURE_COORD_ARRAY of GL_TEXTURE1 has 2 elements, 6 needed", g -> {
                            g.glClientActiveTextureARB(GL_TEXTURE1_ARB);
                            g.glTexCoordPointer(2, GL_FLOAT, 0, new float[2]);
                            g.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                            g.glClientActiveTextureARB(GL_TEXTURE0_ARB);
                            g.glDrawArrays(GL_TRIANGLES, 0, 3);
                        }));
    }

    private static Arguments refusal(String function, String message, Consumer<GLFunc> call) {
        return Arguments.of(function + ": " + message, call);
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("readsPastTheEnd")
    void aReadPastAJavaArraysEndIsRefusedBeforeTheGL(String message, Consumer<GLFunc> call) {
        vertices(LEFT.clone());
        ArrayIndexOutOfBoundsException e =
                assertThrows(ArrayIndexOutOfBoundsException.class, () -> call.accept(gl));
        assertEquals(message, e.getMessage());
        assertEquals(0, litPixels(takePicture()), "nothing drawn");
        assertNoGLError();
    }

    @Test
    void anArrayEnabledWithoutAJavaArrayIsRefused() {
        gl.glEnableClientState(GL_VERTEX_ARRAY);
        NullPointerException e = assertThrows(NullPointerException.class,
                () -> gl.glDrawArrays(GL_TRIANGLES, 0, 3));
        assertEquals("glDrawArrays: GL_VERTEX_ARRAY is enabled with no array", e.getMessage());
        vertices(LEFT.clone());
        gl.glVertexPointer(2, GL_FLOAT, 0, (float[]) null);
        assertThrows(NullPointerException.class, () -> gl.glArrayElement(0));
        assertThrows(NullPointerException.class,
                () -> gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, (int[]) null));
        gl.glVertexPointer(2, GL_FLOAT, 0, LEFT.clone());
        int fogCoordinateArray = 0x8457; // its pointer is the GL's initial null
        gl.glEnableClientState(fogCoordinateArray);
        NullPointerException fog = assertThrows(NullPointerException.class,
                () -> gl.glDrawArrays(GL_TRIANGLES, 0, 3));
        assertEquals("glDrawArrays: GL_FOG_COORD_ARRAY is enabled with no array", fog.getMessage());
        gl.glDisableClientState(fogCoordinateArray);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
        assertNoGLError();
    }

    @Test
    void glEnableAndGlDisableOfAClientArrayAreFollowedAsTheClientStateCalls() {
        gl.glVertexPointer(2, GL_FLOAT, 0, LEFT.clone());
        gl.glEnable(GL_VERTEX_ARRAY);
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
        ArrayIndexOutOfBoundsException past = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glDrawArrays(GL_TRIANGLES, 0, 4));
        assertEquals("glDrawArrays: GL_VERTEX_ARRAY has 6 elements, 8 needed", past.getMessage());

        gl.glEnable(GL_COLOR_ARRAY);
        NullPointerException none = assertThrows(NullPointerException.class,
                () -> gl.glDrawArrays(GL_TRIANGLES, 0, 3));
        assertEquals("glDrawArrays: GL_COLOR_ARRAY is enabled with no array", none.getMessage());
        gl.glDisable(GL_COLOR_ARRAY);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);

        int secondaryColorArray = 0x845E; // its pointer is the GL's initial null
        gl.glEnable(secondaryColorArray);
        NullPointerException secondary = assertThrows(NullPointerException.class,
                () -> gl.glDrawArrays(GL_TRIANGLES, 0, 3));
        assertEquals("glDrawArrays: GL_SECONDARY_COLOR_ARRAY is enabled with no array",
                secondary.getMessage());
        gl.glDisable(secondaryColorArray);
        assertFalse(gl.glIsEnabled(secondaryColorArray));
        assertNoGLError();
    }

    static Stream<Arguments> listCalls() {
        return Stream.of(
                Arguments.of("glCallList", (java.util.function.BiConsumer<GLFunc, Integer>)
                        (g, list) -> g.glCallList(list)),
                Arguments.of("glCallLists", (java.util.function.BiConsumer<GLFunc, Integer>)
                        (g, list) -> g.glCallLists(1, GL_UNSIGNED_INT, new int[] {list})),
                Arguments.of("glCallLists of bytes", (java.util.function.BiConsumer<GLFunc, Integer>)
                        (g, list) -> g.glCallLists(1, GL_UNSIGNED_BYTE, new byte[] {(byte) (int) list})));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("listCalls")
    void aDisplayListThatSwitchesAClientArrayIsFollowedAtItsCall(
            String what, java.util.function.BiConsumer<GLFunc, Integer> call) {
        gl.glVertexPointer(2, GL_FLOAT, 0, LEFT.clone());
        int enable = gl.glGenLists(2);
        assertTrue(enable > 0 && enable + 1 < 256, "two lists of one-byte names");
        gl.glNewList(enable, GL_COMPILE);
        gl.glEnable(GL_VERTEX_ARRAY);
        gl.glEndList();
        gl.glNewList(enable + 1, GL_COMPILE);
        gl.glDisable(GL_VERTEX_ARRAY);
        gl.glEndList();
        assertFalse(gl.glIsEnabled(GL_VERTEX_ARRAY), "a list being compiled enables nothing");

        call.accept(gl, enable);
        churn();
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        assertDrawnAsByC(LEFT, null);
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glDrawArrays(GL_TRIANGLES, 0, 4));

        call.accept(gl, enable + 1);
        gl.glDrawArrays(GL_TRIANGLES, 0, 4);
        assertEquals(0, litPixels(takePicture()), "a disabled array draws nothing");
        gl.glDeleteLists(enable, 2);
        assertNoGLError();
    }

    @Test
    void countsTheGLRefusesStayTheGLsErrors() {
        vertices(LEFT.clone());
        gl.glDrawArrays(GL_TRIANGLES, 0, -1);
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        gl.glDrawElements(GL_TRIANGLES, -1, GL_UNSIGNED_INT, new int[3]);
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        gl.glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, new int[3]);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        gl.glDrawRangeElements(GL_TRIANGLES, 2, 1, 3, GL_UNSIGNED_INT, new int[] {0, 1, 2});
        assertEquals(GL_INVALID_VALUE, gl.glGetError());
        assertEquals(0, litPixels(takePicture()), "nothing drawn");
    }
}
