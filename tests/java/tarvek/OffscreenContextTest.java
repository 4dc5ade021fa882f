package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.util.Arrays;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.MethodSource;

/** Offscreen contexts: what the open writes back, and the pictures read back from them. */
class OffscreenContextTest extends XServerContextTest {
    // GLX attribute numbers, for the fixture's view of the current configuration.
    private static final int GLX_DOUBLEBUFFER = 5;
    private static final int GLX_STENCIL_SIZE = 13;
    private static final int GLX_ACCUM_RED_SIZE = 14;
    private static final int GLX_ACCUM_GREEN_SIZE = 15;
    private static final int GLX_ACCUM_BLUE_SIZE = 16;
    private static final int GLX_ACCUM_ALPHA_SIZE = 17;

    private static final int RED = 0xFFFF0000;
    private static final int BLUE = 0xFF0000FF;

    private final GLFunc gl = new GLFuncKoxJNI();
    private GLContext open(GLContext wanted) {
        context = wanted;
        assertTrue(context.openOpenGLNative(), "open");
        return context;
    }

    /** Clears the top half red and the bottom half blue. */
    private void topRedBottomBlue(int width, int height) {
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glClearColor(1f, 0f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glEnable(GL_SCISSOR_TEST);
        gl.glScissor(0, 0, width, height / 2);
        gl.glClearColor(0f, 0f, 1f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glFinish();
    }

    @Test
    void theOpenWritesTheGrantedFeaturesAndHandlesBack() {
        GLContext c = new GLContext().setOffscreen(true).setSize(24, 16).setAccumSize(8)
                .setStencilBits(4).setOwnWindow(true).setWindowHandle(12345);
        open(c);
        assertTrue(c.isCurrent(), "left current on the opening thread");
        assertFalse(c.isOwnWindow(), "offscreen never uses an own window");
        assertNotEquals(0, c.getDisplayHandle());
        assertNotEquals(0, c.getContextHandle());
        assertNotEquals(c.getDisplayHandle(), c.getContextHandle());

        int[] pixmap = XWindowFixture.geometryOf(c.getPixmapHandle());
        assertNotNull(pixmap, "pixmapHandle is an X pixmap");
        assertEquals(24, pixmap[0]);
        assertEquals(16, pixmap[1]);
        assertNotEquals(12345, c.getWindowHandle(), "the Java window is ignored offscreen");
        assertNotEquals(c.getPixmapHandle(), c.getWindowHandle(), "the drawable is the GLX pixmap");

        int accum = XWindowFixture.currentConfig(GLX_ACCUM_RED_SIZE)
                + XWindowFixture.currentConfig(GLX_ACCUM_GREEN_SIZE)
                + XWindowFixture.currentConfig(GLX_ACCUM_BLUE_SIZE)
                + XWindowFixture.currentConfig(GLX_ACCUM_ALPHA_SIZE);
        assertEquals(accum, c.getAccumSize(), "the sum of the four accumulation channels");
        assertTrue(XWindowFixture.currentConfig(GLX_ACCUM_RED_SIZE) >= 8);
        assertEquals(XWindowFixture.currentConfig(GLX_STENCIL_SIZE), c.getStencilBits());
        assertEquals(XWindowFixture.currentConfig(GLX_DOUBLEBUFFER) != 0, c.isDoubleBuffer());
        assertTrue(c.isRgba());
    }

    @Test
    void aDestroyClearsTheHandlesAndASecondOneFails() {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(8, 8));
        c.pData = 77;
        int pixmap = c.getPixmapHandle();
        assertTrue(c.destroy());
        assertEquals(0, c.getPixmapHandle());
        assertEquals(0, c.getWindowHandle());
        assertEquals(0, c.getDisplayHandle());
        assertEquals(0, c.getContextHandle());
        assertEquals(0, c.pData);
        assertTrue(c.gljIsContextCurrentNative(0), "no context current afterwards");
        assertEquals(null, XWindowFixture.geometryOf(pixmap), "the X pixmap is freed");
        assertFalse(c.destroy(), "a second destroy fails");
    }

    /** Rows of their own colour: red and green count the row, blue is 0x80. */
    @ParameterizedTest(name = "{0} x {1}, format {2}")
    @CsvSource({"100, 300, 6408", "100, 300, 6407", "1000, 70, 6408", "7, 1, 6407"})
    void everyRowOfATallReadLandsFlippedInTheInts(int width, int height, int format) {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(width, height));
        gl.glEnable(GL_SCISSOR_TEST);
        for (int y = 0; y < height; y++) {
            gl.glScissor(0, y, width, 1);
            gl.glClearColor((y & 0xFF) / 255f, (y >> 8) / 255f, 0x80 / 255f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        gl.glDisable(GL_SCISSOR_TEST);
        int read = c.isDoubleBuffer() ? GL_BACK : GL_FRONT;
        int bytesPerPixel = format == GL_RGBA ? 4 : 3;
        byte[] bytes = new byte[width * height * bytesPerPixel];
        int[] argb = new int[width * height];
        c.gljReadPixelGL2AWT(0, 0, width, height, format, GL_UNSIGNED_BYTE, read, bytes, argb);
        for (int y = 0; y < height; y++) {
            int expected = 0xFF000080 | (y & 0xFF) << 16 | (y >> 8) << 8;
            for (int x : new int[] {0, width / 2, width - 1})
                assertEquals(Integer.toHexString(expected), Integer.toHexString(argb[(height - 1 - y) * width + x]),
                        "row " + y + " column " + x);
        }
        byte[] once = new byte[bytes.length];
        c.readPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, read, once);
        assertArrayEquals(once, bytes, "the bytes as one read gives them");
    }

    @Test
    void aSceneReadsBackTopDownInArgbAndBottomUpInBytes() {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(4, 6));
        topRedBottomBlue(4, 6);
        int read = c.isDoubleBuffer() ? GL_BACK : GL_FRONT;

        byte[] bytes = new byte[4 * 6 * 4];
        int[] argb = new int[4 * 6];
        c.gljReadPixelGL2AWT(0, 0, 4, 6, GL_RGBA, GL_UNSIGNED_BYTE, read, bytes, argb);
        for (int i = 0; i < argb.length; i++)
            assertEquals(Integer.toHexString(i < 12 ? RED : BLUE), Integer.toHexString(argb[i]), "int " + i);
        byte[] bottomUp = new byte[bytes.length];
        for (int i = 0; i < 24; i++) {
            int colour = i < 12 ? BLUE : RED;
            bottomUp[4 * i] = (byte) (colour >> 16);
            bottomUp[4 * i + 1] = (byte) (colour >> 8);
            bottomUp[4 * i + 2] = (byte) colour;
            bottomUp[4 * i + 3] = (byte) 0xFF;
        }
        assertArrayEquals(bottomUp, bytes, "pixels of the int form");

        byte[] only = new byte[bytes.length];
        c.readPixels(0, 0, 4, 6, GL_RGBA, GL_UNSIGNED_BYTE, read, only);
        assertArrayEquals(bottomUp, only, "pixels of the byte form");
        assertArrayEquals(argb, c.readARGB(0, 0, 4, 6));
    }

    @Test
    void theOffscreenCopyHoldsTheXImageTopRowFirst() {
        GLContext c = open(new GLContext().setOffscreen(true).setDoubleBuffer(false).setSize(8, 8));
        topRedBottomBlue(8, 8);
        int[] raw = new int[64];
        c.gljCpyOffScrnImg2Buffer(8, 8, GL_RGB, raw);
        for (int i = 0; i < raw.length; i++)
            assertEquals(Integer.toHexString((i < 32 ? RED : BLUE) & 0xFFFFFF), Integer.toHexString(raw[i]),
                    "int " + i + " (the low 24 planes only)");

        int[] shortOne = new int[10];
        shortOne[9] = 0;
        int[] longOne = new int[70];
        longOne[69] = 1234;
        c.gljCpyOffScrnImg2Buffer(8, 8, GL_RGBA, shortOne);
        c.gljCpyOffScrnImg2Buffer(8, 8, GL_RGBA, longOne);
        assertEquals(RED & 0xFFFFFF, shortOne[9] & 0xFFFFFF, "a short array takes what it holds");
        assertEquals(BLUE & 0xFFFFFF, longOne[63] & 0xFFFFFF);
        assertEquals(1234, longOne[69], "beyond the image the array keeps its values");
    }

    static Stream<Arguments> smallReads() {
        return Stream.of(Arguments.of(GL_RGB, 3), Arguments.of(GL_RGBA, 4));
    }

    @ParameterizedTest(name = "format {1} bytes a pixel")
    @MethodSource("smallReads")
    void aTwoByTwoReadPacksRowsWithoutGaps(int format, int bytesPerPixel) {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(2, 2));
        topRedBottomBlue(2, 2);
        int read = c.isDoubleBuffer() ? GL_BACK : GL_FRONT;
        byte[] bytes = new byte[2 * 2 * bytesPerPixel + 1];
        bytes[bytes.length - 1] = 42;
        int[] argb = new int[4];
        c.gljReadPixelGL2AWT(0, 0, 2, 2, format, GL_UNSIGNED_BYTE, read, bytes, argb);
        assertArrayEquals(new int[] {RED, RED, BLUE, BLUE}, argb);
        assertEquals(0, bytes[0], "bottom row first: blue has no red");
        assertEquals((byte) 0xFF, bytes[2]);
        assertEquals((byte) 0xFF, bytes[2 * bytesPerPixel + 0], "the top row follows at once");
        assertEquals(42, bytes[bytes.length - 1], "nothing past the pixels");
    }

    @Test
    void aHeightOfZeroConvertsNothing() {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(2, 2));
        int[] argb = {1, 2, 3, 4};
        c.gljReadPixelGL2AWT(0, 0, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, GL_FRONT, new byte[16], argb);
        assertArrayEquals(new int[] {1, 2, 3, 4}, argb);
    }

    @Test
    void arraysTooShortForTheReadAreNotTouched() {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(4, 4));
        topRedBottomBlue(4, 4);
        int read = c.isDoubleBuffer() ? GL_BACK : GL_FRONT;
        // 4 x 4 RGBA needs 64 bytes and 16 ints; RGB float pixels need 12 bytes each.
        // {bytes, ints, format, type, whether the byte form is refused as well}
        Object[][] cases = {
            {63, 16, GL_RGBA, GL_UNSIGNED_BYTE, true},
            {64, 15, GL_RGBA, GL_UNSIGNED_BYTE, false},
            {100, 16, GL_RGB, GL_FLOAT, true},
            {47, 16, GL_LUMINANCE, GL_UNSIGNED_BYTE, false}, // the conversion takes 3 bytes a pixel
            {64, 16, GL_RGBA, 0x1234, true},
        };
        for (Object[] row : cases) {
            byte[] bytes = new byte[(Integer) row[0]];
            int[] ints = new int[(Integer) row[1]];
            Arrays.fill(bytes, (byte) 7);
            Arrays.fill(ints, 7);
            c.gljReadPixelGL2AWT(0, 0, 4, 4, (Integer) row[2], (Integer) row[3], read, bytes, ints);
            if ((Boolean) row[4])
                c.gljReadPixelGL2AWT(0, 0, 4, 4, (Integer) row[2], (Integer) row[3], read, bytes);
            String what = Arrays.toString(row);
            for (byte b : bytes)
                assertEquals(7, b, what);
            for (int i : ints)
                assertEquals(7, i, what);
        }
        assertEquals(GL_NO_ERROR, gl.glGetError(), "a refused read makes no GL call");
    }

    @Test
    void nullArraysEndTheReadsAtOnce() {
        GLContext c = open(new GLContext().setOffscreen(true).setSize(2, 2));
        c.gljReadPixelGL2AWT(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 0x1234, null);
        c.gljReadPixelGL2AWT(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 0x1234, new byte[16], null);
        c.gljReadPixelGL2AWT(0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, 0x1234, null, new int[4]);
        c.gljCpyOffScrnImg2Buffer(2, 2, GL_RGBA, (int[]) null);
        assertEquals(GL_NO_ERROR, gl.glGetError(), "no glReadBuffer with the bad buffer was made");
    }

    @Test
    void sharedDisplayListsOutliveTheContextTheyCameFrom() {
        GLContext first = open(new GLContext().setOffscreen(true).setSize(4, 4));
        int list = gl.glGenLists(1);
        gl.glNewList(list, GL_COMPILE);
        gl.glClearColor(0f, 1f, 0f, 1f);
        gl.glEndList();
        GLContext second = new GLContext().setOffscreen(true).setSize(4, 4).setShareWith(first);
        try {
            assertTrue(second.openOpenGLNative());
            assertTrue(first.destroy(), "the first one goes while the second one shares its lists");
            assertFalse(second.isCurrent(), "a destroy releases the calling thread's context");
            assertTrue(second.makeCurrent());
            assertTrue(gl.glIsList(list));
            gl.glCallList(list);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            assertEquals(0xFF00FF00, second.readARGB(1, 1, 1, 1)[0]);
        } finally {
            assertTrue(second.destroy());
        }
    }
}
