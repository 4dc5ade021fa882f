package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** Sizes and rectangles the Java layer refuses, with the value that is wrong. */
class ContextArgumentsTest extends XServerContextTest {
    @ParameterizedTest(name = "{0} x {1}")
    @CsvSource({"-3, 8, width -3", "0, 0, width 0", "8, 0, height 0", "100000, 100000, width 100000",
            "65536, 1, width 65536", "1, -2147483648, height -2147483648"})
    void anImpossibleSizeIsRefusedBeforeAnyNativeCall(int width, int height, String named) {
        GLContext wanted = new GLContext().setOffscreen(true);
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> wanted.setSize(width, height));
        assertEquals(named + " is not within 1 to 65535", e.getMessage());
        assertEquals(1, wanted.getWidth(), "the size stays");
        assertEquals(1, wanted.getHeight());
        wanted.setSize(1, 1).setSize(65535, 65535);
        assertEquals(65535, wanted.getWidth(), "the limits themselves are taken");
    }

    @Test
    void anOwnWindowTakesOnlyPossibleSizesAndTheGettersSayWhatXHas() {
        context = new GLContext().setWindowHandle(XWindowFixture.rootWindow()).setOwnWindow(true).setSize(20, 10);
        context.open();
        int own = context.getWindowHandle();
        for (int[] bad : new int[][] {{-1, 5}, {5, -1}, {0, 5}, {70000, 5}, {5, 65536}}) {
            assertThrows(IllegalArgumentException.class, () -> context.resize(bad[0], bad[1]));
            assertArrayEquals(new int[] {20, 10}, sizeOf(own), "the window stays");
            assertEquals(20, context.getWidth());
            assertEquals(10, context.getHeight());
        }
        context.resize(30, 40);
        assertArrayEquals(new int[] {30, 40}, sizeOf(own));
        assertEquals(30, context.getWidth());
        assertEquals(40, context.getHeight());
    }

    private static int[] sizeOf(int window) {
        int[] geometry = XWindowFixture.geometryOf(window);
        return geometry == null ? null : new int[] {geometry[0], geometry[1]};
    }

    @ParameterizedTest(name = "{0}, {1}, {2} x {3}")
    @CsvSource({"2147483646, 0, 4, 1, x 2147483646 + width 4 overflows an int",
            "0, 2147483647, 1, 1, y 2147483647 + height 1 overflows an int",
            "0, 0, -1, 1, width -1 is negative", "0, 0, 1, -4, height -4 is negative",
            "0, 0, 65536, 65536, a read of 65536 x 65536 pixels does not fit into an array"})
    void aRectangleThatOverflowsIsRefused(int x, int y, int width, int height, String message) {
        context = new GLContext().setOffscreen(true).setSize(4, 4);
        context.open();
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class,
                () -> context.readARGB(x, y, width, height));
        assertEquals(message, e.getMessage());
        if (!message.startsWith("a read"))
            assertEquals(message, assertThrows(IllegalArgumentException.class,
                    () -> context.readPixels(x, y, width, height, GLEnum.GL_RGBA, GLEnum.GL_UNSIGNED_BYTE,
                            GLEnum.GL_BACK, new byte[64])).getMessage());
        assertEquals(16, context.readARGB(0, 0, 4, 4).length, "a sound read still works");
    }
}
