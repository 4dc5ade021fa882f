package tarvek;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.awt.image.BufferedImage;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/** Images read from a context, and the swap interval. */
class ImageAndSwapTest extends XServerContextTest {
    private final GLFunc gl = new GLFuncKoxJNI();
    private GLContext offscreen(int width, int height) {
        context = new GLContext().setOffscreen(true).setSize(width, height);
        context.open();
        return context;
    }

    /** A picture no flip or channel swap leaves alike: four corners of their own, half alpha on one. */
    private void corners(int width, int height) {
        float[][] colours = {{1f, 0f, 0f, 1f}, {0f, 1f, 0f, 1f}, {0f, 0f, 1f, 0.5f}, {1f, 1f, 0f, 1f}};
        gl.glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < 4; i++) {
            int x = (i % 2) * (width / 2), y = (i / 2) * (height / 2);
            gl.glScissor(x, y, i % 2 == 0 ? width / 2 : width - width / 2, i < 2 ? height / 2 : height - height / 2);
            gl.glClearColor(colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
            gl.glClear(GL_COLOR_BUFFER_BIT);
        }
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glFinish();
    }

    @Test
    void anImageHoldsTheSamePixelsAsTheArgbReadback() {
        int width = 7, height = 5;
        offscreen(width, height);
        corners(width, height);
        int[][] rectangles = {{0, 0, width, height}, {1, 2, 4, 3}};
        for (int[] r : rectangles) {
            BufferedImage image = context.readImage(r[0], r[1], r[2], r[3]);
            assertEquals(BufferedImage.TYPE_INT_ARGB, image.getType());
            assertEquals(r[2], image.getWidth());
            assertEquals(r[3], image.getHeight());
            int[] argb = context.readARGB(r[0], r[1], r[2], r[3]);
            int[] fromImage = image.getRGB(0, 0, r[2], r[3], null, 0, r[2]);
            assertEquals(Arrays.toString(argb), Arrays.toString(fromImage), "rectangle " + Arrays.toString(r));
        }
        BufferedImage whole = context.readImage(0, 0, width, height);
        assertEquals(0xFF0000FF, whole.getRGB(0, 0) | 0xFF000000, "top left is GL's top left: blue");
        assertEquals(0xFFFF0000, whole.getRGB(0, height - 1), "bottom left is GL's origin: red");
    }

    @Test
    void anImageNeedsAPositiveSizeAndThisContextCurrent() {
        offscreen(4, 4);
        for (int[] size : new int[][] {{0, 4}, {4, 0}, {-1, 4}})
            assertThrows(IllegalArgumentException.class, () -> context.readImage(0, 0, size[0], size[1]));
        assertTrue(context.release());
        GLException e = assertThrows(GLException.class, () -> context.readImage(0, 0, 4, 4));
        assertEquals("cannot read an image: the context is not current on this thread", e.getMessage());
    }

    @Test
    void theReadbacksAndTheReleaseActOnThisContextOnly() {
        offscreen(4, 4);
        try (GLContext other = new GLContext().setOffscreen(true).setSize(4, 4)) {
            other.open(); // current here now, context is not
            gl.glClearColor(0f, 1f, 0f, 1f);
            gl.glClear(GL_COLOR_BUFFER_BIT);
            String[][] reads = {{"read pixels", "argb"}, {"read an image", "image"}, {"read pixels", "raw"}};
            for (String[] read : reads) {
                GLException e = assertThrows(GLException.class, () -> read(context, read[1]), read[1]);
                assertEquals("cannot " + read[0] + ": the context is not current on this thread", e.getMessage());
            }
            assertFalse(context.release(), "not current here, so not released");
            assertTrue(other.isCurrent(), "the current one stays current");
            assertEquals(0xFF00FF00, other.readARGB(1, 1, 1, 1)[0], "and still renders");
            assertTrue(other.release());
            assertFalse(other.isCurrent());
            assertFalse(other.release(), "released already");
        }
    }

    private static void read(GLContext c, String how) {
        switch (how) {
        case "argb":
            c.readARGB(0, 0, 1, 1);
            break;
        case "image":
            c.readImage(0, 0, 1, 1);
            break;
        default:
            c.readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_FRONT, new byte[4]);
        }
    }

    @Test
    void aPixelArrayShorterThanTheRectangleIsRefusedWithTheSizes() {
        offscreen(4, 4);
        // {width, height, format, type, bytes given, bytes needed}
        int[][] cases = {
            {3, 2, GL_RGBA, GL_UNSIGNED_BYTE, 23, 24},
            {3, 2, GL_RGB, GL_UNSIGNED_BYTE, 17, 18}, // rows unpadded: 3 x 3 bytes
            {4, 4, GL_DEPTH_COMPONENT, GL_FLOAT, 0, 64},
            {4, 1, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT, 15, 16},
        };
        for (int[] c : cases) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> context.readPixels(
                    0, 0, c[0], c[1], c[2], c[3], GL_FRONT, new byte[c[4]]));
            assertEquals("readPixels: pixels has " + c[4] + " bytes, " + c[5] + " needed for " + c[0] + " x "
                    + c[1] + " pixels", e.getMessage());
            byte[] enough = new byte[c[5]];
            Arrays.fill(enough, (byte) 0x55);
            context.readPixels(0, 0, c[0], c[1], c[2], c[3], GL_FRONT, enough);
        }
        gl.glClearColor(1f, 0f, 0f, 1f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glFinish();
        byte[] rgb = new byte[18];
        context.readPixels(0, 0, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, GL_BACK, rgb);
        assertEquals(Arrays.toString(new byte[] {-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0}),
                Arrays.toString(rgb), "an exact array is filled");
    }

    @Test
    void theSwapIntervalAnswersWhetherAnExtensionTookIt() {
        String extensions = XWindowFixture.glxExtensions();
        boolean offered = Arrays.stream(extensions.split(" ")).anyMatch(name -> name.equals("GLX_EXT_swap_control")
                || name.equals("GLX_MESA_swap_control") || name.equals("GLX_SGI_swap_control"));
        offscreen(4, 4);
        for (int interval : new int[] {1, 0, -1, 1000}) {
            boolean taken = context.setSwapInterval(interval);
            if (!offered)
                assertFalse(taken, "no swap-control extension offered, interval " + interval);
        }
        assertTrue(context.swap(), "the context is still usable");
        assertTrue(context.release());
        assertFalse(context.setSwapInterval(1), "not current on this thread");
        context.close();
        assertFalse(context.setSwapInterval(1), "not open");
    }
}
