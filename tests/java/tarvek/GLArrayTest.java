package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertDoesNotThrow;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** GL wrappers with arrays against the real GL of a current context. */
class GLArrayTest extends GlxContextTest {
    private static final GLFunc gl = new GLFuncKoxJNI();
    private static final int SIZE = 4;
    private static final int BYTES = SIZE * SIZE * 4;

    @BeforeEach
    void noErrorsLeft() {
        while (gl.glGetError() != GL_NO_ERROR) {
            // drain errors left by an earlier test
        }
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glLoadIdentity();
    }

    @Test
    void unsignedBytesArriveZeroExtended() {
        gl.glColor3ub((byte) -1, (byte) 0, (byte) 127);
        float[] colour = new float[4];
        gl.glGetFloatv(GL_CURRENT_COLOR, colour);
        assertArrayEquals(new float[] {1f, 0f, 127f / 255f, 1f}, colour, 1e-6f);
    }

    @Test
    void vectorsAndMatricesGoInAndComeBack() {
        float[] m = new float[16];
        for (int i = 0; i < 16; i++) {
            m[i] = i + 0.5f;
        }
        gl.glLoadMatrixf(m);
        float[] back = new float[16];
        gl.glGetFloatv(GL_MODELVIEW_MATRIX, back);
        assertArrayEquals(m, back);
        double[] d = new double[16];
        gl.glGetDoublev(GL_MODELVIEW_MATRIX, d);
        assertEquals(15.5, d[15]);

        gl.glLightfv(GL_LIGHT1, GL_DIFFUSE, new float[] {0.25f, 0.5f, 0.75f, 1f});
        float[] diffuse = new float[4];
        gl.glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
        assertArrayEquals(new float[] {0.25f, 0.5f, 0.75f, 1f}, diffuse);

        int[] viewport = new int[4];
        gl.glGetIntegerv(GL_VIEWPORT, viewport);
        assertArrayEquals(new int[] {0, 0, GlxContextTest.SIZE, GlxContextTest.SIZE}, viewport);
        boolean[] mask = new boolean[4];
        gl.glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        assertArrayEquals(new boolean[] {true, true, true, true}, mask);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void booleanAndIntResults() {
        int[] names = new int[2];
        gl.glGenTextures(2, names);
        assertFalse(gl.glIsTexture(names[0]), "a name without a bound texture");
        gl.glBindTexture(GL_TEXTURE_2D, names[0]);
        assertTrue(gl.glIsTexture(names[0]));
        boolean[] residences = new boolean[1];
        assertTrue(gl.glAreTexturesResident(1, names, residences));
        // Null residences reach the GL as null: what it answers is its affair (Mesa: false and
        // an error), but no exception and no crash.
        assertDoesNotThrow(() -> gl.glAreTexturesResident(1, names, null));
        gl.glGetError();
        gl.glEnable(GL_TEXTURE_2D);
        assertTrue(gl.glIsEnabled(GL_TEXTURE_2D));
        gl.glDisable(GL_TEXTURE_2D);
        assertFalse(gl.glIsEnabled(GL_TEXTURE_2D));
        gl.glDeleteTextures(2, names);
        assertFalse(gl.glIsTexture(names[0]));
        assertEquals(0, gl.glRenderMode(GL_RENDER));
        gl.glEnable(0x1234);
        assertEquals(GL_INVALID_ENUM, gl.glGetError());
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    /** Calls the overload of name whose last parameter is an array of element. */
    private static void overload(String name, Class<?> element, Object array, Object... ints) {
        Class<?>[] types = new Class<?>[ints.length + 1];
        java.util.Arrays.fill(types, int.class);
        types[ints.length] = java.lang.reflect.Array.newInstance(element, 0).getClass();
        Object[] args = java.util.Arrays.copyOf(ints, ints.length + 1);
        args[ints.length] = array;
        try {
            GLFunc.class.getMethod(name, types).invoke(gl, args);
        } catch (ReflectiveOperationException e) {
            throw new AssertionError(e);
        }
    }

    @ParameterizedTest(name = "{0}[]")
    @ValueSource(classes = {byte.class, short.class, int.class, float.class, double.class, boolean.class,
        long.class})
    void texturesGoUpAndComeDownInEveryElementType(Class<?> element) {
        int[] name = new int[1];
        gl.glGenTextures(1, name);
        gl.glBindTexture(GL_TEXTURE_2D, name[0]);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        int length = BYTES / GLNativeRow.size(element);
        // boolean[] can only carry bytes 0 and 1; other types any byte.
        Object pixels = GLNativeRow.newArray(element, length, 5);
        overload("glTexImage2D", element, pixels, GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA,
                GL_UNSIGNED_BYTE);
        Object back = GLNativeRow.newArray(element, length, 0);
        overload("glGetTexImage", element, back, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        assertArrayEquals(GLNativeRow.bytesOf(pixels), GLNativeRow.bytesOf(back));

        // The same bytes come down through the byte[] overload too.
        byte[] asBytes = new byte[BYTES];
        gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, asBytes);
        assertArrayEquals(GLNativeRow.bytesOf(pixels), asBytes);
        gl.glDeleteTextures(1, name);
    }

    @Test
    void nullArrays() {
        int[] name = new int[1];
        gl.glGenTextures(1, name);
        gl.glBindTexture(GL_TEXTURE_2D, name[0]);
        // Null pixels: the GL makes the image without data.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, (int[]) null);
        int[] width = new int[1];
        gl.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
        assertEquals(8, width[0]);
        assertEquals(GL_NO_ERROR, gl.glGetError());
        gl.glDeleteTextures(1, name);
        // Where the GL would write through null, the binding refuses before it.
        NullPointerException e = assertThrows(NullPointerException.class,
                () -> gl.glGetFloatv(GL_MODELVIEW_MATRIX, null));
        assertEquals("glGetFloatv: params is null, 16 elements needed", e.getMessage());
        assertThrows(NullPointerException.class, () -> gl.glLightfv(GL_LIGHT0, GL_POSITION, null));
        // A count of 0 needs no array.
        gl.glDeleteTextures(0, null);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aShortArrayIsRefusedAndLeftUntouched() {
        float[] one = {42f};
        ArrayIndexOutOfBoundsException e = assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glGetFloatv(GL_MODELVIEW_MATRIX, one));
        assertEquals("glGetFloatv: params has 1 elements, 16 needed", e.getMessage());
        assertEquals(42f, one[0]);
        // The GL was not called, so it has no error to report.
        assertEquals(GL_NO_ERROR, gl.glGetError());
        assertThrows(ArrayIndexOutOfBoundsException.class,
                () -> gl.glCallLists(3, GL_UNSIGNED_SHORT, new byte[5]));
        assertThrows(ArrayIndexOutOfBoundsException.class, () -> gl.glGenTextures(4, new int[3]));
    }

    @Test
    void callListsReadsNamesOfTheGivenType() {
        int first = gl.glGenLists(2);
        gl.glNewList(first, GL_COMPILE);
        gl.glClearColor(1f, 0f, 0f, 1f);
        gl.glEndList();
        gl.glNewList(first + 1, GL_COMPILE);
        gl.glClearColor(0f, 0f, 1f, 1f);
        gl.glEndList();
        gl.glClearColor(0f, 0f, 0f, 1f);
        // Two GL_UNSIGNED_SHORT names in one int, in the machine's byte order.
        int both = java.nio.ByteOrder.nativeOrder() == java.nio.ByteOrder.LITTLE_ENDIAN
                ? first | (first + 1) << 16 : first << 16 | (first + 1);
        gl.glCallLists(2, GL_UNSIGNED_SHORT, new int[] {both});
        float[] clear = new float[4];
        gl.glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        assertArrayEquals(new float[] {0f, 0f, 1f, 1f}, clear);
        gl.glDeleteLists(first, 2);
    }
}
