package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static tarvek.GLEnum.*;
import static tarvek.GuardedArrays.guarded;
import static tarvek.GuardedArrays.lastWritten;

import java.util.Arrays;
import java.util.function.BiConsumer;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The plain binding holds every pixel transfer to the pixel-store state, before the GL sees the array. */
class PixelTransferTest extends GlxContextTest {
    // Of later GL versions, which GLEnum does not hold.
    private static final int GL_RG = 0x8227;
    private static final int GL_HALF_FLOAT = 0x140B;
    private static final int GL_TEXTURE_2D_ARRAY = 0x8C1A;
    private static final int GL_TEXTURE_CUBE_MAP_ARRAY = 0x9009;

    private int texture;

    @BeforeEach
    void freshTexture() {
        while (gl.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
        int[] name = new int[1];
        gl.glGenTextures(1, name);
        texture = name[0];
    }

    @AfterEach
    void defaultPixelStore() {
        gl.glDeleteTextures(1, new int[] {texture});
        for (int pname : new int[] {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS,
                GL_PACK_IMAGE_HEIGHT, GL_PACK_SKIP_IMAGES, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS,
                GL_UNPACK_SKIP_ROWS, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_IMAGES})
            gl.glPixelStorei(pname, 0);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    private static Consumer<GLFunc> store(int... pnamesAndValues) {
        return g -> {
            for (int i = 0; i < pnamesAndValues.length; i += 2)
                g.glPixelStorei(pnamesAndValues[i], pnamesAndValues[i + 1]);
        };
    }

    private static Consumer<GLFunc> texture(int target, int width, int height, int depth) {
        return g -> {
            g.glBindTexture(target, 0);
            int[] name = new int[1];
            g.glGenTextures(1, name);
            g.glBindTexture(target, name[0]);
            g.glTexImage3D(target, 0, GL_RGBA, width, height, depth, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    new byte[width * height * depth * 4]);
        };
    }

    // Transfers into client memory: the bytes are what Mesa writes, seen
    // through a guarded array, and what the binding asks for.
    static Stream<Arguments> packTransfers() {
        return Stream.of(
                Arguments.of("glReadPixels of the window in RGBA", store(),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glReadPixels(0, 0, SIZE, SIZE, GL_RGBA,
                                GL_UNSIGNED_BYTE, a), SIZE * SIZE * 4),
                Arguments.of("glReadPixels GL_RG", store(GL_PACK_ALIGNMENT, 1),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glReadPixels(0, 0, 3, 2, GL_RG,
                                GL_UNSIGNED_BYTE, a), 12),
                Arguments.of("glReadPixels GL_HALF_FLOAT", store(GL_PACK_SKIP_PIXELS, 1),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glReadPixels(0, 0, 2, 2, GL_RGB,
                                GL_HALF_FLOAT, a), 12 + 18),
                Arguments.of("glGetPolygonStipple at a row length of 256", store(GL_PACK_ROW_LENGTH, 256),
                        (BiConsumer<GLFunc, byte[]>) GLFunc::glGetPolygonStipple, 996),
                Arguments.of("glGetTexImage of a 2D array", texture(GL_TEXTURE_2D_ARRAY, 2, 2, 3),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glGetTexImage(GL_TEXTURE_2D_ARRAY, 0,
                                GL_RGBA, GL_UNSIGNED_BYTE, a), 48),
                Arguments.of("glGetTexImage of a cube-map array", texture(GL_TEXTURE_CUBE_MAP_ARRAY, 1, 1, 6),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glGetTexImage(GL_TEXTURE_CUBE_MAP_ARRAY, 0,
                                GL_RGBA, GL_UNSIGNED_BYTE, a), 24),
                Arguments.of("glGetTexImage of a 3D texture, image height 3, an image skipped",
                        texture(GL_TEXTURE_3D, 1, 2, 2).andThen(store(GL_PACK_IMAGE_HEIGHT, 3,
                                GL_PACK_SKIP_IMAGES, 1)),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, a), 2 * 3 * 4 + 4 + 4));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("packTransfers")
    void aShortArrayIsRefusedAndAnExactOneIsWhatTheGLWrites(String label, Consumer<GLFunc> state,
            BiConsumer<GLFunc, byte[]> call, int bytes) {
        state.accept(gl);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        byte[] roomy = guarded(bytes + 64);
        call.accept(gl, roomy);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        assertEquals(bytes, lastWritten(roomy) + 1, "Mesa's last written byte");

        byte[] shorter = guarded(bytes - 1);
        assertEquals(shortMessage(label, bytes), assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> call.accept(gl, shorter)).getMessage());
        assertEquals(-1, lastWritten(shorter), "the GL wrote nothing");
        byte[] exact = guarded(bytes);
        call.accept(gl, exact);
        assertEquals(Arrays.toString(Arrays.copyOf(roomy, bytes)), Arrays.toString(exact));
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @ParameterizedTest(name = "{0}x{1} format {2} type {3} alignment {4} row {5} skip {6},{7}")
    @MethodSource("tarvek.CheckingGLTest#packCases")
    void readPixelsIsHeldToEveryPackStateOfTheCheckingTable(int width, int height, int format, int type,
            int alignment, int rowLength, int skipPixels, int skipRows) {
        gl.glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        gl.glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
        gl.glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
        gl.glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
        byte[] roomy = guarded(4096);
        gl.glReadPixels(0, 0, width, height, format, type, roomy);
        int need = lastWritten(roomy) + 1;
        int ints = (need + 3) / 4;
        assertEquals("glReadPixels: pixels has " + (ints - 1) + " elements, " + ints + " needed (" + need
                + " bytes)", assertThrows(ArrayIndexOutOfBoundsException.class,
                        () -> gl.glReadPixels(0, 0, width, height, format, type, new int[ints - 1])).getMessage());
        gl.glReadPixels(0, 0, width, height, format, type, new int[ints]);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    // Transfers from client memory, with the bytes the unpack state makes.
    static Stream<Arguments> unpackTransfers() {
        return Stream.of(
                Arguments.of("glDrawPixels 3 x 3 RGB", store(),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glDrawPixels(3, 3, GL_RGB, GL_UNSIGNED_BYTE, a),
                        2 * 12 + 9),
                Arguments.of("glTexImage1D, 2 pixels skipped", store(GL_UNPACK_SKIP_PIXELS, 2),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 5, 0,
                                GL_RGB, GL_UNSIGNED_BYTE, a), 7 * 3),
                Arguments.of("glTexImage2D, rows of 5, a row skipped", store(GL_UNPACK_ROW_LENGTH, 5,
                        GL_UNPACK_SKIP_ROWS, 1),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 3, 3, 0,
                                GL_RGB, GL_UNSIGNED_BYTE, a), 3 * 16 + 9),
                Arguments.of("glTexImage2D GL_RG GL_HALF_FLOAT", store(),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0,
                                GL_RG, GL_HALF_FLOAT, a), 8),
                Arguments.of("glTexImage3D, image height 3, an image skipped", store(GL_UNPACK_IMAGE_HEIGHT, 3,
                        GL_UNPACK_SKIP_IMAGES, 1),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 2, 2, 2,
                                0, GL_RGBA, GL_UNSIGNED_BYTE, a), 64),
                Arguments.of("glTexSubImage2D 2 x 2 RGB", (Consumer<GLFunc>) g -> g.glTexImage2D(GL_TEXTURE_2D,
                        0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, new byte[16]),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2,
                                GL_RGB, GL_UNSIGNED_BYTE, a), 8 + 6),
                Arguments.of("glTexSubImage3D 1 x 1 x 2", texture(GL_TEXTURE_3D, 2, 2, 2),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, 1, 1,
                                2, GL_RGBA, GL_UNSIGNED_BYTE, a), 8),
                Arguments.of("glBitmap 10 x 2, rows of 20 bits", store(GL_UNPACK_ALIGNMENT, 2,
                        GL_UNPACK_ROW_LENGTH, 20, GL_UNPACK_SKIP_ROWS, 1, GL_UNPACK_SKIP_PIXELS, 3),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glBitmap(10, 2, 0f, 0f, 0f, 0f, a), 10),
                Arguments.of("glPolygonStipple at a row length of 256", store(GL_UNPACK_ROW_LENGTH, 256),
                        (BiConsumer<GLFunc, byte[]>) GLFunc::glPolygonStipple, 996),
                Arguments.of("glColorTable of 4 RGBA", store(),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glColorTable(GL_COLOR_TABLE, GL_RGBA, 4, GL_RGBA,
                                GL_UNSIGNED_BYTE, a), 16),
                Arguments.of("glConvolutionFilter2D 3 x 3 luminance", store(),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glConvolutionFilter2D(GL_CONVOLUTION_2D,
                                GL_LUMINANCE, 3, 3, GL_LUMINANCE, GL_UNSIGNED_BYTE, a), 2 * 4 + 3),
                Arguments.of("glSeparableFilter2D, its row of 3 RGB", store(),
                        (BiConsumer<GLFunc, byte[]>) (g, a) -> g.glSeparableFilter2D(GL_SEPARABLE_2D, GL_RGB, 3,
                                2, GL_RGB, GL_UNSIGNED_BYTE, a, new byte[6]), 9));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("unpackTransfers")
    void aShortInputIsRefusedBeforeTheGL(String label, Consumer<GLFunc> state,
            BiConsumer<GLFunc, byte[]> call, int bytes) {
        state.accept(gl);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        String name = functionOf(label);
        assertEquals(shortMessage(label, bytes), assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> call.accept(gl, new byte[bytes - 1])).getMessage());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "the GL saw no call");
        call.accept(gl, new byte[bytes]);
        // Mesa refuses the imaging subset's tables and filters; the rest it takes.
        int error = gl.glGetError();
        if (!name.startsWith("glColorTable") && !name.startsWith("glConvolution") && !name.startsWith("glSeparable"))
            assertEquals(GL_NO_ERROR, error);
    }

    private static String functionOf(String label) {
        return label.substring(0, label.indexOf(' ')).replace(",", "");
    }

    // What a byte array one short of bytes is refused with, the function named first in the label.
    private static String shortMessage(String label, int bytes) {
        String name = functionOf(label);
        String param = name.contains("Stipple") ? "mask" : name.contains("Separable") ? "row"
                : name.contains("ColorTable") ? "table" : name.contains("Convolution") ? "image"
                : name.equals("glBitmap") ? "bitmap" : "pixels";
        return name + ": " + param + " has " + (bytes - 1) + " elements, " + bytes + " needed (" + bytes
                + " bytes)";
    }

    @Test
    void aReadPastTheArrayIsRefusedBeforeTheGL() {
        byte[] small = guarded(10);
        assertEquals("glReadPixels: pixels has 10 elements, 262144 needed (262144 bytes)",
                assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glReadPixels(0, 0, 256, 256, GL_RGBA,
                        GL_UNSIGNED_BYTE, small)).getMessage());
        assertEquals(-1, lastWritten(small), "the GL wrote nothing");
        assertEquals(GL_NO_ERROR, gl.glGetError(), "the GL saw no call");
    }

    @Test
    void nullIsRefusedWhereTheGLWouldUseItAndNoDataForATexture() {
        assertEquals("glReadPixels: pixels is null, 64 elements needed", assertThrows(NullPointerException.class,
                () -> gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null)).getMessage());
        assertEquals("glDrawPixels: pixels is null, 16 elements needed", assertThrows(NullPointerException.class,
                () -> gl.glDrawPixels(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, (int[]) null)).getMessage());
        assertEquals("glPolygonStipple: mask is null, 128 elements needed",
                assertThrows(NullPointerException.class, () -> gl.glPolygonStipple(null)).getMessage());
        // Nothing to read needs no array.
        gl.glReadPixels(0, 0, 0, 4, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        assertEquals(GL_NO_ERROR, gl.glGetError());

        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, (byte[]) null);
        gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, (float[]) null);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        int[] width = new int[1];
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
        assertEquals(8, width[0], "a texture without data");
    }

    @Test
    void aFormatOrTypeOfNoKnownLayoutIsRefusedBeforeTheGL() {
        assertEquals("glReadPixels: format 0x1234 with type 0x1401 is no pixel layout this binding knows",
                assertThrows(IllegalArgumentException.class,
                        () -> gl.glReadPixels(0, 0, 4, 4, 0x1234, GL_UNSIGNED_BYTE, new byte[1 << 16])).getMessage());
        assertEquals("glTexImage2D: format 0x1908 with type 0x1234 is no pixel layout this binding knows",
                assertThrows(IllegalArgumentException.class, () -> gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1,
                        1, 0, GL_RGBA, 0x1234, new byte[64])).getMessage());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "the GL saw no call");
        // Without data an unknown layout is the GL's to refuse.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, 0x1234, (byte[]) null);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
    }

    @Test
    void sizesBeyondAnyArrayDoNotWrap() {
        // Rows of 2^29 pixels in images of 2^30 rows: 2^65 bytes for 3 images.
        gl.glBindTexture(GL_TEXTURE_3D, texture);
        gl.glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 1, 1, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, new byte[12]);
        gl.glPixelStorei(GL_PACK_ROW_LENGTH, 1 << 29);
        gl.glPixelStorei(GL_PACK_IMAGE_HEIGHT, 1 << 30);
        assertEquals("glGetTexImage: pixels has 4 elements, " + (Long.MAX_VALUE / 4 + 1) + " needed ("
                + Long.MAX_VALUE + " bytes)", assertThrows(ArrayIndexOutOfBoundsException.class,
                        () -> gl.glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_FLOAT, new float[4])).getMessage());
        assertEquals("glReadPixels: pixels has 4 elements, " + (Long.MAX_VALUE / 4 + 1) + " needed ("
                + Long.MAX_VALUE + " bytes)", assertThrows(ArrayIndexOutOfBoundsException.class,
                        () -> gl.glReadPixels(0, 0, 1, Integer.MAX_VALUE, GL_RGBA, GL_FLOAT, new float[4]))
                        .getMessage());
        assertEquals(GL_NO_ERROR, gl.glGetError(), "the GL saw no call");
    }
}
