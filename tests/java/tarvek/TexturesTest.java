package tarvek;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static tarvek.GLEnum.*;

import java.awt.Transparency;
import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ColorModel;
import java.awt.image.ComponentColorModel;
import java.awt.image.DataBuffer;
import java.util.Arrays;
import java.util.function.Supplier;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Images of every type as textures, held against the texels of C's upload. */
class TexturesTest extends XServerContextTest {
    // Odd sides that are no powers of two: a row or stride mistake shows.
    private static final int WIDTH = 13, HEIGHT = 7;
    private static final int MIP_WIDTH = 16, MIP_HEIGHT = 8;

    private final GLFunc gl = new GLFuncKoxJNI();

    @BeforeEach
    void open() {
        context = new GLContext().setOffscreen(true).setSize(WIDTH, HEIGHT);
        context.open();
    }

    static Stream<Arguments> images() {
        return Stream.of(
                image("TYPE_INT_RGB", BufferedImage.TYPE_INT_RGB),
                image("TYPE_INT_ARGB", BufferedImage.TYPE_INT_ARGB),
                image("TYPE_INT_ARGB_PRE", BufferedImage.TYPE_INT_ARGB_PRE),
                image("TYPE_INT_BGR", BufferedImage.TYPE_INT_BGR),
                image("TYPE_3BYTE_BGR", BufferedImage.TYPE_3BYTE_BGR),
                image("TYPE_4BYTE_ABGR", BufferedImage.TYPE_4BYTE_ABGR),
                image("TYPE_4BYTE_ABGR_PRE", BufferedImage.TYPE_4BYTE_ABGR_PRE),
                image("TYPE_USHORT_565_RGB", BufferedImage.TYPE_USHORT_565_RGB),
                image("TYPE_USHORT_555_RGB", BufferedImage.TYPE_USHORT_555_RGB),
                image("TYPE_BYTE_GRAY", BufferedImage.TYPE_BYTE_GRAY),
                image("TYPE_USHORT_GRAY", BufferedImage.TYPE_USHORT_GRAY),
                image("TYPE_BYTE_BINARY", BufferedImage.TYPE_BYTE_BINARY),
                image("TYPE_BYTE_INDEXED", BufferedImage.TYPE_BYTE_INDEXED),
                Arguments.of("TYPE_CUSTOM ushort RGBA", (Supplier<BufferedImage>) () -> custom(DataBuffer.TYPE_USHORT, false)),
                Arguments.of("TYPE_CUSTOM float RGBA premultiplied",
                        (Supplier<BufferedImage>) () -> custom(DataBuffer.TYPE_FLOAT, true)));
    }

    private static Arguments image(String name, int type) {
        return Arguments.of(name, (Supplier<BufferedImage>) () -> pattern(new BufferedImage(WIDTH, HEIGHT, type)));
    }

    private static BufferedImage custom(int dataType, boolean premultiplied) {
        ColorModel model = new ComponentColorModel(ColorSpace.getInstance(ColorSpace.CS_sRGB), true, premultiplied,
                Transparency.TRANSLUCENT, dataType);
        BufferedImage image = new BufferedImage(model, model.createCompatibleWritableRaster(WIDTH, HEIGHT),
                premultiplied, null);
        assertEquals(BufferedImage.TYPE_CUSTOM, image.getType());
        return pattern(image);
    }

    // Every pixel its own colour and alpha; the image keeps of it what its type can hold.
    private static BufferedImage pattern(BufferedImage image) {
        int width = image.getWidth(), height = image.getHeight();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int alpha = (x * 19 + y * 37 + 40) & 0xFF;
                int red = x * 255 / (width - 1), green = y * 255 / (height - 1), blue = (x * 41 + y * 13) & 0xFF;
                image.setRGB(x, y, alpha << 24 | red << 16 | green << 8 | blue);
            }
        return image;
    }

    // What the texture must hold: getRGB's colours as RGBA bytes, GL's bottom row first.
    private static byte[] expectedTexels(BufferedImage image) {
        byte[] texels = new byte[4 * WIDTH * HEIGHT];
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                int p = image.getRGB(x, y), at = 4 * ((HEIGHT - 1 - y) * WIDTH + x);
                texels[at] = (byte) (p >> 16);
                texels[at + 1] = (byte) (p >> 8);
                texels[at + 2] = (byte) p;
                texels[at + 3] = (byte) (p >>> 24);
            }
        return texels;
    }

    private static int[] rgbOf(BufferedImage image) {
        return image.getRGB(0, 0, image.getWidth(), image.getHeight(), null, 0, image.getWidth());
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("images")
    void anImageOfEveryTypeBecomesTheTexelsCUploadsAndReadsBackAsGetRGBGivesIt(String name,
            Supplier<BufferedImage> made) {
        BufferedImage image = made.get();
        int texture = Textures.upload(gl, image, false);
        int[] bound = new int[1];
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, bound);
        assertEquals(texture, bound[0], "left bound");
        int reference = TextureReference.upload(rgbOf(image), WIDTH, HEIGHT, false);
        byte[] texels = TextureReference.texels(texture, 0);
        assertArrayEquals(TextureReference.texels(reference, 0), texels, name + ": the texels of C's upload");
        assertArrayEquals(expectedTexels(image), texels, name + ": getRGB's colours, top row at t = 1");

        BufferedImage back = Textures.read(gl, texture);
        assertEquals(BufferedImage.TYPE_INT_ARGB, back.getType());
        assertEquals(Arrays.toString(rgbOf(image)), Arrays.toString(rgbOf(back)), name + ": read back");
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void mipmapsAreTheLevelsGluBuildsFromCsUpload() {
        // Sides of powers of two: GLU halves them level by level and scales nothing.
        BufferedImage image = pattern(new BufferedImage(MIP_WIDTH, MIP_HEIGHT, BufferedImage.TYPE_INT_ARGB));
        int texture = Textures.upload(gl, image, true);
        int reference = TextureReference.upload(rgbOf(image), MIP_WIDTH, MIP_HEIGHT, true);
        int levels = 0;
        for (int level = 0;; level++) {
            byte[] expected = TextureReference.texels(reference, level);
            byte[] texels = TextureReference.texels(texture, level);
            if (expected == null) {
                assertEquals(null, texels, "no level " + level + " in C's either");
                break;
            }
            assertNotNull(texels, "level " + level);
            assertArrayEquals(expected, texels, "level " + level);
            levels++;
        }
        assertTrue(levels > 3, "a whole chain: " + levels);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        int[] filter = new int[1];
        gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        assertEquals(GL_LINEAR_MIPMAP_LINEAR, filter[0]);
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }

    @Test
    void aQuadWithTOfOneAtItsTopShowsTheImageUpright() {
        BufferedImage image = pattern(new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB));
        // The program's unpack state is its own: the upload neither uses nor changes it.
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
        // Through CheckingGL: its length checks under the upload's own state pass, and no call fails.
        int texture = Textures.upload(new CheckingGL(gl), image, false);
        int[] state = new int[1];
        gl.glGetIntegerv(GL_UNPACK_ROW_LENGTH, state);
        assertEquals(3, state[0], "the row length stays");
        gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl.glEnable(GL_TEXTURE_2D);
        gl.glViewport(0, 0, WIDTH, HEIGHT);
        gl.glBegin(GL_QUADS);
        float[][] corners = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (float[] c : corners) {
            gl.glTexCoord2f(c[0], c[1]);
            gl.glVertex2f(2 * c[0] - 1, 2 * c[1] - 1);
        }
        gl.glEnd();
        gl.glFinish();
        assertEquals(Arrays.toString(rgbOf(image)), Arrays.toString(context.readARGB(0, 0, WIDTH, HEIGHT)),
                "the picture is the image, its top row on top");
        assertEquals(Arrays.toString(rgbOf(image)), Arrays.toString(rgbOf(Textures.read(new CheckingGL(gl), texture))));
    }

    @Test
    void aMistakeIsRefusedWithWhatIsWrong() {
        int[] largest = new int[1];
        gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, largest);
        BufferedImage wide = new BufferedImage(largest[0] + 1, 1, BufferedImage.TYPE_INT_ARGB);
        assertEquals("an image of " + (largest[0] + 1) + " x 1 pixels exceeds the GL's largest texture size of "
                + largest[0], assertThrows(IllegalArgumentException.class,
                        () -> Textures.upload(gl, wide, false)).getMessage());

        assertEquals("12345 is not the name of a texture",
                assertThrows(IllegalArgumentException.class, () -> Textures.read(gl, 12345)).getMessage());
        int[] empty = new int[1];
        gl.glGenTextures(1, empty);
        gl.glBindTexture(GL_TEXTURE_2D, empty[0]);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        assertEquals("texture " + empty[0] + " has no level 0 image of two dimensions",
                assertThrows(IllegalArgumentException.class, () -> Textures.read(gl, empty[0])).getMessage());
        int[] bound = new int[1];
        gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, bound);
        assertEquals(0, bound[0], "the binding as it was");
        assertEquals(GL_NO_ERROR, gl.glGetError());
    }
}
