package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;
import static tarvek.GuardedArrays.guarded;
import static tarvek.GuardedArrays.lastWritten;

import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.function.BiConsumer;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** CheckingGL against the GL of a real context, and against a GL that records. */
class CheckingGLTest extends GlxContextTest {
    private static final GLFunc plain = new GLFuncKoxJNI();
    private final GLFunc gl = new CheckingGL(plain);

    @BeforeEach
    void clearToKnownColour() {
        while (plain.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
        // No channel of this colour, in bytes, shorts or floats, holds the guard byte.
        plain.glClearColor(1f, 0.5f, 0.25f, 1f);
        plain.glClear(GL_COLOR_BUFFER_BIT);
    }

    @AfterEach
    void defaultPixelStore() {
        for (int pname : new int[] {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS,
                GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS,
                GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES})
            plain.glPixelStorei(pname, 0);
        plain.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        plain.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        assertEquals(GL_NO_ERROR, plain.glGetError());
    }

    static Stream<Arguments> faultyCalls() {
        return Stream.of(
                Arguments.of("glEnable(cap=0x1234): GL_INVALID_ENUM",
                        (Consumer<GLFunc>) g -> g.glEnable(0x1234)),
                Arguments.of("glLineWidth(width=-1.0): GL_INVALID_VALUE",
                        (Consumer<GLFunc>) g -> g.glLineWidth(-1f)),
                Arguments.of("glPopMatrix(): GL_STACK_UNDERFLOW",
                        (Consumer<GLFunc>) GLFunc::glPopMatrix),
                Arguments.of("glLightfv(light=0x4000, pname=0x1234, params=float[5]{1.0, 2.0, 3.0, 4.0, ...}):"
                        + " GL_INVALID_ENUM",
                        (Consumer<GLFunc>) g -> g.glLightfv(GL_LIGHT0, 0x1234, new float[] {1, 2, 3, 4, 5})),
                Arguments.of("glTexImage2D(target=0x0DE1, level=0, internalFormat=6408, width=-1, height=1,"
                        + " border=0, format=0x1908, type=0x1401, pixels=null): GL_INVALID_VALUE",
                        (Consumer<GLFunc>) g -> g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, -1, 1, 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, (byte[]) null)),
                Arguments.of("glEnd(): GL_INVALID_OPERATION",
                        (Consumer<GLFunc>) GLFunc::glEnd));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("faultyCalls")
    void aGLErrorThrowsNamingTheCallItsArgumentsAndTheError(String message, Consumer<GLFunc> call) {
        GLException e = assertThrows(GLException.class, () -> call.accept(gl));
        assertEquals(message, e.getMessage());
        assertEquals(GL_NO_ERROR, plain.glGetError(), "the error is read, not left behind");
    }

    @Test
    void betweenBeginAndEndNoErrorIsAskedAndEndReportsWhatHappenedInside() {
        // Mesa raises GL_INVALID_OPERATION for a glGetError inside: a clean
        // primitive would fail at glEnd if the layer asked there.
        gl.glBegin(GL_TRIANGLES);
        gl.glColor3f(1f, 0f, 0f);
        gl.glVertex2f(0f, 0f);
        gl.glVertex2f(1f, 0f);
        gl.glVertex2f(0f, 1f);
        gl.glEnd();

        gl.glBegin(GL_POINTS);
        gl.glEnable(GL_LIGHTING);
        GLException e = assertThrows(GLException.class, gl::glEnd);
        assertEquals("glEnd(): GL_INVALID_OPERATION (raised since glBegin)", e.getMessage());
        assertTrue(!plain.glIsEnabled(GL_LIGHTING));

        gl.glBegin(GL_POINTS);
        GLException inside = assertThrows(GLException.class, gl::glGetError);
        assertEquals("glGetError() between glBegin and glEnd: GL_INVALID_OPERATION", inside.getMessage());
        gl.glEnd();
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    // Pack states and images whose readback Mesa writes to exactly the byte
    // PixelStore names, and no further.
    static Stream<Arguments> packCases() {
        return Stream.of(
                // width, height, format, type, alignment, row length, skip pixels, skip rows
                Arguments.of(3, 3, GL_RGB, GL_UNSIGNED_BYTE, 4, 0, 0, 0),
                Arguments.of(3, 3, GL_RGB, GL_UNSIGNED_BYTE, 1, 0, 0, 0),
                Arguments.of(5, 2, GL_RGBA, GL_UNSIGNED_BYTE, 8, 7, 2, 1),
                Arguments.of(3, 2, GL_BGR, GL_UNSIGNED_SHORT, 8, 0, 1, 2),
                Arguments.of(2, 3, GL_LUMINANCE_ALPHA, GL_FLOAT, 4, 5, 3, 0),
                Arguments.of(7, 1, GL_RED, GL_UNSIGNED_BYTE, 8, 0, 0, 0),
                Arguments.of(3, 3, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 4, 0, 0, 0),
                Arguments.of(4, 4, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, 2, 6, 1, 1));
    }

    @ParameterizedTest(name = "{0}x{1} format {2} type {3} alignment {4} row {5} skip {6},{7}")
    @MethodSource("packCases")
    void readPixelsIsHeldToTheBytesThePackStateMakes(int width, int height, int format, int type,
            int alignment, int rowLength, int skipPixels, int skipRows) {
        plain.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        plain.glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
        plain.glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
        plain.glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
        int need = (int) PixelStore.imageBytes(plain, true, 2, width, height, 1, format, type);

        byte[] roomy = guarded(need + 16);
        plain.glReadPixels(0, 0, width, height, format, type, roomy);
        assertEquals(GL_NO_ERROR, plain.glGetError());
        assertEquals(need, lastWritten(roomy) + 1, "Mesa's last written byte");

        refusedShort(() -> gl.glReadPixels(0, 0, width, height, format, type, new byte[need - 1]),
                "glReadPixels: pixels has " + (need - 1) + " elements, " + need + " needed (" + need + " bytes)");
        byte[] exact = guarded(need);
        gl.glReadPixels(0, 0, width, height, format, type, exact);
        assertArrayEquals(Arrays.copyOf(roomy, need), exact);

        int ints = (need + 3) / 4;
        refusedShort(() -> gl.glReadPixels(0, 0, width, height, format, type, new int[ints - 1]),
                "glReadPixels: pixels has " + (ints - 1) + " elements, " + ints + " needed (" + need + " bytes)");
        gl.glReadPixels(0, 0, width, height, format, type, new int[ints]);
        refusedNull(() -> gl.glReadPixels(0, 0, width, height, format, type, (float[]) null),
                "glReadPixels: pixels is null, " + (need + 3) / 4 + " elements needed");
    }

    @Test
    void getTexImageIsHeldToTheSizeOfTheLevel() {
        int texture = texture2D(5, 3);
        plain.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        int need = 2 * 16 + 15;
        byte[] roomy = guarded(need + 8);
        plain.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, roomy);
        assertEquals(need, lastWritten(roomy) + 1, "Mesa's last written byte");

        refusedShort(() -> gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, new byte[need - 1]),
                "glGetTexImage: pixels has 46 elements, 47 needed (47 bytes)");
        refusedShort(() -> gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, new short[23]),
                "glGetTexImage: pixels has 23 elements, 24 needed (47 bytes)");
        byte[] exact = guarded(need);
        gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, exact);
        assertArrayEquals(Arrays.copyOf(roomy, need), exact);
        // A level that does not exist holds nothing.
        gl.glGetTexImage(GL_TEXTURE_2D, 4, GL_RGB, GL_UNSIGNED_BYTE, new byte[0]);
        plain.glDeleteTextures(1, new int[] {texture});
    }

    @Test
    void texImagesAreHeldToTheUnpackStateAndAShortOneReachesNoGL() {
        int texture = texture2D(1, 1);
        plain.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // 3 x 3 RGB bytes: rows of 9 bytes padded to 12, the last one not.
        refusedShort(() -> gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 3, 0, GL_RGB, GL_UNSIGNED_BYTE, new byte[32]),
                "glTexImage2D: pixels has 32 elements, 33 needed (33 bytes)");
        assertEquals(1, level(GL_TEXTURE_2D, GL_TEXTURE_WIDTH), "the short array reached no GL");

        byte[] image = new byte[33];
        image[30] = 10;
        image[31] = 20;
        image[32] = 30;
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 3, 0, GL_RGB, GL_UNSIGNED_BYTE, image);
        byte[] back = new byte[33];
        gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back);
        assertArrayEquals(new byte[] {10, 20, 30}, Arrays.copyOfRange(back, 30, 33), "the last texel");
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 3, 0, GL_RGB, GL_UNSIGNED_BYTE, (byte[]) null);

        // Three dimensions: images of IMAGE_HEIGHT rows, SKIP_IMAGES of them first.
        plain.glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 3);
        plain.glPixelStorei(GL_UNPACK_SKIP_IMAGES, 1);
        int need = (1 + 1) * 3 * 8 + 8 + 8;
        refusedShort(() -> gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                new int[need / 4 - 1]), "glTexImage3D: pixels has 15 elements, 16 needed (64 bytes)");
        gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, new int[need / 4]);
        plain.glDeleteTextures(1, new int[] {texture});
    }

    @Test
    void countsFromTheArgumentsAloneAreRefusedBeforeAnyNativeCall() {
        RecordingGL recorder = new RecordingGL();
        GLFunc checking = new CheckingGL(recorder.gl);
        refusedShort(() -> checking.glGetFloatv(GL_MODELVIEW_MATRIX, new float[15]),
                "glGetFloatv: params has 15 elements, 16 needed");
        refusedShort(() -> checking.glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, new float[2]),
                "glLightfv: params has 2 elements, 3 needed");
        refusedShort(() -> checking.glCallLists(3, GL_SHORT, new byte[5]),
                "glCallLists: lists has 5 elements, 6 needed (6 bytes)");
        refusedShort(() -> checking.glMap1f(GL_MAP1_VERTEX_3, 0f, 1f, 3, 4, new float[11]),
                "glMap1f: points has 11 elements, 12 needed");
        refusedNull(() -> checking.glLoadMatrixd(null), "glLoadMatrixd: m is null, 16 elements needed");
        assertEquals(List.of(), recorder.calls);

        checking.glGetFloatv(GL_CURRENT_COLOR, new float[4]);
        checking.glCallLists(0, GL_SHORT, (byte[]) null);
        assertEquals(List.of("glGetFloatv", "glGetError", "glCallLists", "glGetError"), recorder.calls);
    }

    @Test
    void stateCountsComeFromThePixelStoreAskedOfTheWrappedGL() {
        RecordingGL recorder = new RecordingGL();
        GLFunc checking = new CheckingGL(recorder.gl);
        recorder.integers.put(GL_UNPACK_ALIGNMENT, 2);
        recorder.integers.put(GL_UNPACK_ROW_LENGTH, 20);
        recorder.integers.put(GL_UNPACK_SKIP_ROWS, 1);
        recorder.integers.put(GL_UNPACK_SKIP_PIXELS, 3);
        // A bitmap row of 20 bits takes 3 bytes, padded to 4: a skipped row, a
        // first row, and the last row's bits 3 to 12.
        refusedShort(() -> checking.glBitmap(10, 2, 0f, 0f, 0f, 0f, new byte[9]),
                "glBitmap: bitmap has 9 elements, 10 needed (10 bytes)");
        refusedShort(() -> checking.glDrawPixels(2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, new byte[44]),
                "glDrawPixels: pixels has 44 elements, 45 needed (45 bytes)");
        assertEquals(List.of(), recorder.glCalls());
        checking.glBitmap(10, 2, 0f, 0f, 0f, 0f, new byte[10]);
        // Nothing to draw needs no array; a format of no known layout is refused.
        checking.glBitmap(0, 0, 0f, 0f, 5f, 0f, null);
        assertEquals("glDrawPixels: format 0x1234 with type 0x1401 is no pixel layout this binding knows",
                assertThrows(IllegalArgumentException.class,
                        () -> checking.glDrawPixels(2, 2, 0x1234, GL_UNSIGNED_BYTE, new byte[1])).getMessage());
        assertEquals(List.of("glBitmap", "glBitmap"), recorder.glCalls());

        // Between glBegin and glEnd the GL refuses the transfer and the query alike.
        recorder.calls.clear();
        checking.glBegin(GL_POINTS);
        checking.glDrawPixels(2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, new byte[1]);
        checking.glEnd();
        assertEquals(List.of("glBegin", "glDrawPixels", "glEnd", "glGetError"), recorder.calls);
    }

    // Of later GL versions, which GLEnum does not hold.
    private static final int GL_RG = 0x8227;
    private static final int GL_HALF_FLOAT = 0x140B;
    private static final int GL_UNSIGNED_INT_10F_11F_11F_REV = 0x8C3B;
    private static final int GL_DEPTH_STENCIL = 0x84F9;
    private static final int GL_UNSIGNED_INT_24_8 = 0x84FA;
    private static final int GL_RGBA_INTEGER = 0x8D99;
    private static final int GL_ABGR_EXT = 0x8000;
    private static final int GL_TEXTURE_1D_ARRAY = 0x8C18;
    private static final int GL_TEXTURE_2D_ARRAY = 0x8C1A;
    private static final int GL_TEXTURE_CUBE_MAP_ARRAY = 0x9009;

    private static Arguments hole(String label, Map<Integer, Integer> answers, String param,
            BiConsumer<GLFunc, byte[]> call, int bytes) {
        return Arguments.of(label, answers, param, call, bytes);
    }

    // Transfers the layer sized wrongly or not at all, by the state a GL
    // that records answers: pixel-store values, level sizes, table widths.
    static Stream<Arguments> holes() {
        return Stream.of(
                hole("glPolygonStipple at an unpack row length of 256", Map.of(GL_UNPACK_ROW_LENGTH, 256), "mask",
                        GLFunc::glPolygonStipple, 996),
                hole("glGetPolygonStipple at a pack row length of 256", Map.of(GL_PACK_ROW_LENGTH, 256), "mask",
                        GLFunc::glGetPolygonStipple, 996),
                hole("glReadPixels GL_ABGR_EXT", Map.of(GL_PACK_ALIGNMENT, 1), "pixels",
                        (g, a) -> g.glReadPixels(0, 0, 3, 1, GL_ABGR_EXT, GL_UNSIGNED_BYTE, a), 12),
                hole("glReadPixels GL_RG", Map.of(GL_PACK_ALIGNMENT, 1), "pixels",
                        (g, a) -> g.glReadPixels(0, 0, 3, 1, GL_RG, GL_UNSIGNED_BYTE, a), 6),
                hole("glReadPixels GL_HALF_FLOAT", Map.of(GL_PACK_ALIGNMENT, 1), "pixels",
                        (g, a) -> g.glReadPixels(0, 0, 2, 1, GL_RGB, GL_HALF_FLOAT, a), 12),
                hole("glReadPixels GL_UNSIGNED_INT_10F_11F_11F_REV", Map.of(GL_PACK_ALIGNMENT, 1), "pixels",
                        (g, a) -> g.glReadPixels(0, 0, 3, 1, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, a), 12),
                hole("glReadPixels GL_DEPTH_STENCIL", Map.of(GL_PACK_ALIGNMENT, 4), "pixels",
                        (g, a) -> g.glReadPixels(0, 0, 2, 2, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, a), 16),
                hole("glDrawPixels GL_RGBA_INTEGER", Map.of(GL_UNPACK_ALIGNMENT, 4), "pixels",
                        (g, a) -> g.glDrawPixels(1, 2, GL_RGBA_INTEGER, GL_INT, a), 32),
                hole("glGetTexImage of a 2D array of 3 layers",
                        Map.of(GL_TEXTURE_WIDTH, 2, GL_TEXTURE_HEIGHT, 2, GL_TEXTURE_DEPTH, 3), "pixels",
                        (g, a) -> g.glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, a), 48),
                hole("glGetTexImage of a cube-map array of 2 cubes",
                        Map.of(GL_TEXTURE_WIDTH, 1, GL_TEXTURE_HEIGHT, 1, GL_TEXTURE_DEPTH, 12), "pixels",
                        (g, a) -> g.glGetTexImage(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, a), 48),
                hole("glGetTexImage of a 1D array of 3 layers, image height ignored",
                        Map.of(GL_TEXTURE_WIDTH, 4, GL_TEXTURE_HEIGHT, 3, GL_TEXTURE_DEPTH, 1,
                                GL_PACK_IMAGE_HEIGHT, 9, GL_PACK_SKIP_IMAGES, 2), "pixels",
                        (g, a) -> g.glGetTexImage(GL_TEXTURE_1D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, a), 48),
                hole("glGetColorTable by its width", Map.of(GL_COLOR_TABLE_WIDTH, 5), "table",
                        (g, a) -> g.glGetColorTable(GL_COLOR_TABLE, GL_RGBA, GL_UNSIGNED_BYTE, a), 20),
                hole("glGetHistogram by its width", Map.of(GL_HISTOGRAM_WIDTH, 8), "values",
                        (g, a) -> g.glGetHistogram(GL_HISTOGRAM, false, GL_LUMINANCE, GL_UNSIGNED_BYTE, a), 8),
                hole("glGetConvolutionFilter by its size",
                        Map.of(GL_CONVOLUTION_WIDTH, 3, GL_CONVOLUTION_HEIGHT, 2, GL_PACK_ALIGNMENT, 4), "image",
                        (g, a) -> g.glGetConvolutionFilter(GL_CONVOLUTION_2D, GL_RGB, GL_UNSIGNED_BYTE, a), 21),
                hole("glGetSeparableFilter by its width", Map.of(GL_CONVOLUTION_WIDTH, 3, GL_CONVOLUTION_HEIGHT, 2),
                        "row", (g, a) -> g.glGetSeparableFilter(GL_SEPARABLE_2D, GL_RGB, GL_UNSIGNED_BYTE, a,
                                new byte[6], null), 9));
    }

    // A GL that records and answers every state query from the map.
    private static RecordingGL answering(Map<Integer, Integer> answers) {
        RecordingGL recorder = new RecordingGL();
        recorder.integers.putAll(answers);
        RecordingGL.Action answer = args -> {
            ((int[]) args[args.length - 1])[0] = answers.getOrDefault((Integer) args[args.length - 2], 0);
            return null;
        };
        for (String query : new String[] {"glGetTexLevelParameteriv", "glGetColorTableParameteriv",
                "glGetHistogramParameteriv", "glGetConvolutionParameteriv"})
            recorder.actions.put(query, answer);
        return recorder;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("holes")
    void transfersSizedByStateAreHeldToIt(String label, Map<Integer, Integer> answers, String param,
            BiConsumer<GLFunc, byte[]> call, int bytes) {
        RecordingGL recorder = answering(answers);
        GLFunc checking = new CheckingGL(recorder.gl);
        String name = label.substring(0, label.indexOf(' '));
        refusedShort(() -> call.accept(checking, new byte[bytes - 1]),
                name + ": " + param + " has " + (bytes - 1) + " elements, " + bytes + " needed (" + bytes + " bytes)");
        assertTrue(!recorder.calls.contains(name), "the short array reached no GL");
        call.accept(checking, new byte[bytes]);
        assertTrue(recorder.calls.contains(name));
    }

    @Test
    void sizesBeyondAnyArrayDoNotWrap() {
        // Rows of 2^29 pixels of 16 bytes in images of 2^30 rows: 2^64 bytes an image.
        RecordingGL recorder = answering(Map.of(GL_PACK_ROW_LENGTH, 1 << 29, GL_PACK_IMAGE_HEIGHT, 1 << 30,
                GL_TEXTURE_WIDTH, 1, GL_TEXTURE_HEIGHT, 1, GL_TEXTURE_DEPTH, 3));
        GLFunc checking = new CheckingGL(recorder.gl);
        refusedShort(() -> checking.glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_FLOAT, new float[4]),
                "glGetTexImage: pixels has 4 elements, " + (Long.MAX_VALUE / 4 + 1) + " needed (" + Long.MAX_VALUE
                        + " bytes)");
        assertTrue(!recorder.calls.contains("glGetTexImage"));
    }

    @Test
    void aGlBeginTheGLRefusedLeavesTheChecksOn() {
        RecordingGL recorder = new RecordingGL();
        GLFunc checking = new CheckingGL(recorder.gl);
        recorder.errors.add(GL_INVALID_ENUM);
        assertEquals("glBegin(mode=0x1234): GL_INVALID_ENUM",
                assertThrows(GLException.class, () -> checking.glBegin(0x1234)).getMessage());
        refusedShort(() -> checking.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, new byte[15]),
                "glReadPixels: pixels has 15 elements, 16 needed (16 bytes)");

        // A second glBegin is refused and the first holds: glEnd ends it and names the error.
        checking.glBegin(GL_POINTS);
        checking.glBegin(GL_LINES);
        recorder.errors.add(GL_INVALID_OPERATION);
        assertEquals("glEnd(): GL_INVALID_OPERATION (raised since glBegin)",
                assertThrows(GLException.class, checking::glEnd).getMessage());
        refusedShort(() -> checking.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, new byte[15]),
                "glReadPixels: pixels has 15 elements, 16 needed (16 bytes)");
    }

    @Test
    void oneThreadInsideGlBeginLeavesAnotherThreadsChecksOn() throws InterruptedException {
        RecordingGL recorder = new RecordingGL();
        GLFunc shared = new CheckingGL(recorder.gl);
        CountDownLatch begun = new CountDownLatch(1);
        CountDownLatch checked = new CountDownLatch(1);
        // The checks need a current context on each thread, whatever GL they wrap.
        Thread drawing = new Thread(() -> {
            try (GLContext own = new GLContext().setOffscreen(true).setSize(4, 4)) {
                own.open();
                shared.glBegin(GL_POINTS);
                begun.countDown();
                try {
                    checked.await(10, TimeUnit.SECONDS);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
                shared.glEnd();
            }
        });
        drawing.start();
        assertTrue(begun.await(10, TimeUnit.SECONDS));
        try {
            refusedShort(() -> shared.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, new byte[15]),
                    "glReadPixels: pixels has 15 elements, 16 needed (16 bytes)");
        } finally {
            checked.countDown();
            drawing.join();
        }
    }

    /** Calls on a thread with no context current, each with its message. */
    static Stream<Arguments> callsWithoutContext() {
        return Stream.of(
                Arguments.of("glEnable(cap=0x0B71): no GL context is current on this thread",
                        (Consumer<GLFunc>) g -> g.glEnable(GL_DEPTH_TEST)),
                Arguments.of("glGetError(): no GL context is current on this thread",
                        (Consumer<GLFunc>) GLFunc::glGetError),
                // Before the length check, which would ask the pixel store of no context.
                Arguments.of("glReadPixels(x=0, y=0, width=2, height=2, format=0x1908, type=0x1401,"
                        + " pixels=byte[16]{0, 0, 0, 0, ...}): no GL context is current on this thread",
                        (Consumer<GLFunc>) g -> g.glReadPixels(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE,
                                new byte[16])));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("callsWithoutContext")
    void aCallWithNoContextCurrentThrowsBeforeTheGLIsCalled(String message, Consumer<GLFunc> call)
            throws InterruptedException {
        RecordingGL recorder = new RecordingGL();
        GLFunc checking = new CheckingGL(recorder.gl);
        Throwable[] thrown = new Throwable[1];
        Thread bare = new Thread(() -> {
            try {
                call.accept(checking);
            } catch (Throwable t) {
                thrown[0] = t;
            }
        });
        bare.start();
        bare.join();
        assertTrue(thrown[0] instanceof IllegalStateException, () -> String.valueOf(thrown[0]));
        assertEquals(message, thrown[0].getMessage());
        assertEquals(List.of(), recorder.calls);
        // The same call on this thread, whose context is current, goes through.
        call.accept(checking);
        assertTrue(!recorder.calls.isEmpty());
    }

    @Test
    void everyErrorTheGLHoldsIsNamedAndUnknownCodesInHexadecimal() {
        RecordingGL recorder = new RecordingGL();
        recorder.errors.addAll(List.of(GL_OUT_OF_MEMORY, GL_TABLE_TOO_LARGE, 0x9999));
        GLException e = assertThrows(GLException.class,
                () -> new CheckingGL(recorder.gl).glColor3ub((byte) -1, (byte) 0, (byte) 7));
        assertEquals("glColor3ub(red=255, green=0, blue=7): GL_OUT_OF_MEMORY, GL_TABLE_TOO_LARGE,"
                + " GL error 0x9999", e.getMessage());
    }

    private static void refusedShort(Runnable call, String message) {
        assertEquals(message, assertThrows(ArrayIndexOutOfBoundsException.class, call::run).getMessage());
    }

    private static void refusedNull(Runnable call, String message) {
        assertEquals(message, assertThrows(NullPointerException.class, call::run).getMessage());
    }

    // A bound 2D texture of width x height RGB bytes that hold no guard byte.
    private static int texture2D(int width, int height) {
        int[] name = new int[1];
        plain.glGenTextures(1, name);
        plain.glBindTexture(GL_TEXTURE_2D, name[0]);
        plain.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        byte[] texels = new byte[width * height * 3];
        for (int i = 0; i < texels.length; i++)
            texels[i] = (byte) (0x80 | i);
        plain.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
        plain.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        assertEquals(GL_NO_ERROR, plain.glGetError());
        return name[0];
    }

    private static int level(int target, int pname) {
        int[] v = new int[1];
        plain.glGetTexLevelParameteriv(target, 0, pname, v);
        return v[0];
    }
}
